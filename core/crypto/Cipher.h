// The block cipher base class with its key set-up, vector, feedback modes and wiping, and Blowfish.
#pragma once

#include "core/Error.h"
#include "core/crypto/Hash.h"
#include "core/crypto/Protection.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A cipher failure with its code: 3 when the cipher has no key, 2 for a key of no bytes,
// 4 for a mode the cipher does not offer.
class ECipherException : public core::Error {
public:
    ECipherException(int code, const QString& message) : core::Error(message), ErrorCode(code) {}
    int ErrorCode;
};

// The feedback rules. Only cmCTS is used for stored data; cmCBC and cmECB are offered for
// whole blocks as their usual definitions give them, the others refuse to code.
enum TCipherMode : uint8_t { cmCTS, cmCBC, cmCFB, cmOFB, cmECB, cmCTSMAC, cmCBCMAC, cmCFBMAC };

class TCipher;

// What the program knows of a cipher class without an object of it.
struct TCipherClassInfo {
    const char* className;
    int blockSize;
    int maxKeySize;
    int keyStateSize;
    std::unique_ptr<TCipher> (*create)(const QString& keyText, std::shared_ptr<TProtection> protection);
};
using TCipherClass = const TCipherClassInfo*;

class TCipher : public TProtection {
public:
    enum Flag { InitializedFlag = 1 };

    ~TCipher() override;

    static const TCipherClassInfo& classInfo();
    TCipherClass cipherClass() const { return m_class; }
    QString className() const { return QString::fromLatin1(m_class->className); }
    int BlockSize() const { return m_blockSize; }
    int MaxKeySize() const { return m_maxKeySize; }
    int KeyStateSize() const { return m_keyStateSize; }

    TCipherMode Mode() const { return m_mode; }
    void SetMode(TCipherMode mode) { m_mode = mode; }
    bool Initialized() const { return m_flags & InitializedFlag; }
    void SetFlag(int flag, bool on);

    // Sets the vector (null: the vector enciphered in place) and the feedback; marks the cipher keyed.
    virtual void SetIV(const uint8_t* iv);
    // A new key from bytes; a key longer than the maximum is cut to it.
    virtual void Init(const uint8_t* key, int length, const uint8_t* iv);
    // A new key from a text: the first bytes of the digest of the text's key bytes.
    void InitKey(const QString& keyText, const uint8_t* iv = nullptr);
    // The same from the key text's bytes.
    void InitKeyBytes(const QByteArray& keyTextBytes, const uint8_t* iv = nullptr);
    virtual void ResetFeedback();
    // Overwrites vector, feedback, work buffer and key state and clears the key.
    virtual void WipeState();

    virtual void EncipherBlock(uint8_t* block) {}
    virtual void DecipherBlock(uint8_t* block) {}
    // Codes bytes in the current mode; source and destination may be the same memory;
    // the feedback carries over from call to call.
    virtual void EncipherBuffer(const uint8_t* source, uint8_t* dest, size_t count);
    virtual void DecipherBuffer(const uint8_t* source, uint8_t* dest, size_t count);

    // The hash class InitKey uses (null: the default).
    void SetHashClass(THashClass cls);
    THashClass HashClass() const { return m_hashClass; }
    THash* Hash();

    QByteArray Vector() const;
    QByteArray Feedback() const;

    void BeginCoding(TPAction action) override;
    void EndCoding(TPAction action) override;
    void ProcessBuffer(uint8_t* buffer, qint64 size, TPAction action) override;

protected:
    TCipher(const TCipherClassInfo& cls, std::shared_ptr<TProtection> protection);
    // Clears the key, wipes the state and returns the length of key bytes to use.
    int CheckKeySize(int length);
    void CheckInitialized() const;
    [[noreturn]] void refuseMode() const;

    uint8_t* vector() { return m_vector.data(); }
    uint8_t* feedback() { return m_feedback.data(); }
    uint8_t* workBuffer() { return m_buffer.data(); }
    uint8_t* keyState() { return reinterpret_cast<uint8_t*>(m_state.data()); }
    uint32_t* keyWords() { return m_state.data(); }
    const uint32_t* keyWords() const { return m_state.data(); }

private:
    TCipherClass m_class;
    TCipherMode m_mode = cmCTS;
    std::unique_ptr<THash> m_hash;
    THashClass m_hashClass;
    int m_maxKeySize;
    int m_blockSize;
    int m_keyStateSize;
    std::vector<uint8_t> m_buffer;
    std::vector<uint8_t> m_vector;
    std::vector<uint8_t> m_feedback;
    std::vector<uint32_t> m_state;
    int m_flags = 0;
};

// The published Blowfish: 64-bit blocks, each half big-endian, a key of 1 to 56 bytes.
class TCipher_Blowfish : public TCipher {
public:
    explicit TCipher_Blowfish(const QString& keyText = QString(), std::shared_ptr<TProtection> protection = nullptr);

    static const TCipherClassInfo& classInfo();

    void Init(const uint8_t* key, int length, const uint8_t* iv) override;
    void EncipherBlock(uint8_t* block) override;
    void DecipherBlock(uint8_t* block) override;
    void EncipherBuffer(const uint8_t* source, uint8_t* dest, size_t count) override;
    void DecipherBuffer(const uint8_t* source, uint8_t* dest, size_t count) override;

private:
    inline void encrypt(uint32_t& l, uint32_t& r) const;
    inline void decrypt(uint32_t& l, uint32_t& r) const;
    void finishStoredMode(const uint8_t* source, uint8_t* dest, size_t count, uint32_t fl, uint32_t fr);
};

// One entry of the cipher registry: the class, the name shown to people and its type text.
struct TCipherRegistration {
    TCipherClass cls;
    QString name;
    QString type;
};
const std::vector<TCipherRegistration>& CipherRegistry();
// The class used where none is set.
TCipherClass DefaultCipherClass();
