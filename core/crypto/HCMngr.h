// The hash manager and the cipher manager: the one way the program reaches the hash and the cipher.
#pragma once

#include "core/Object.h"
#include "core/crypto/Cipher.h"
#include "core/crypto/Hash.h"

#include <QString>

#include <memory>

class THashManager : public core::Object {
public:
    THashManager() = default;
    ~THashManager() override;
    QString className() const override { return QStringLiteral("THashManager"); }

    // The hash class; none set reads as RIPEMD-256, which is then kept.
    THashClass HashClass();
    // None stands for the default; a new class drops the hash object.
    void SetHashClass(THashClass cls);
    // Made from HashClass on first use.
    THash* HashObject();

    // The registered name of the class, else its short name (after the first "_").
    QString Algorithm();
    // Looks the class up by short name, then by registered name (any letter case); none found: the default.
    void SetAlgorithm(const QString& name);
    // "Hash, 256bit Digestsize" for RIPEMD-256.
    QString Description();

    // The class name as a window description stores it ("THash_RipeMD256"); empty while no class was set.
    QString StoredClassName() const;
    // Reads the stored class name; it must match a registered class name exactly, else it is ignored.
    void SetStoredClassName(const QString& className);

    TProgressEvent OnProgress;

private:
    THashClass m_class = nullptr;
    std::unique_ptr<THash> m_hash;
    QString m_text;
};

class TCipherManager : public core::Object {
public:
    TCipherManager() = default;
    ~TCipherManager() override;
    QString className() const override { return QStringLiteral("TCipherManager"); }

    // The linked hash manager (not owned); null once it is destroyed.
    THashManager* HashManager() const { return m_hashManager.get(); }
    void SetHashManager(THashManager* manager) { m_hashManager = manager; }

    // The cipher class; none set reads as Blowfish, which is then kept.
    TCipherClass CipherClass();
    // A new class drops the cipher object (wiping its key).
    void SetCipherClass(TCipherClass cls);
    // Made from CipherClass on first use, with this manager's mode.
    TCipher* CipherObject();

    TCipherMode Mode() const { return m_mode; }
    // Also changes the mode of an existing cipher object.
    void SetMode(TCipherMode mode);

    QString Algorithm();
    void SetAlgorithm(const QString& name);
    // "448bit Key" for Blowfish.
    QString Description();
    QString StoredClassName() const;
    void SetStoredClassName(const QString& className);

    // Keys the cipher from a text, hashed with the linked hash manager's class when there is one.
    void InitKey(const QString& keyText, const uint8_t* iv = nullptr);
    // Drops the key from memory; the next coding call needs InitKey again.
    void WipeKey();

    // Codes a file into another (in place for the same name or a blank one); fails when a file
    // cannot be opened, read or written.
    core::Result<> EncipherFile(const QString& source, const QString& dest);
    core::Result<> DecipherFile(const QString& source, const QString& dest);
    // Bytes in memory coded in one run from the key's vector.
    QByteArray EncipherBytes(const QByteArray& data);
    QByteArray DecipherBytes(const QByteArray& data);
    // The text's key bytes enciphered and written as Base64, and back (fails for a text that is
    // not Base64).
    core::Result<QString> EncipherString(const QString& text);
    core::Result<QString> DecipherString(const QString& text);

    TProgressEvent OnProgress;

private:
    core::Result<> codeFile(const QString& source, const QString& dest, TPAction action);

    core::ObjectRef<THashManager> m_hashManager;
    TCipherClass m_class = nullptr;
    std::unique_ptr<TCipher> m_cipher;
    TCipherMode m_mode = cmCTS;
};
