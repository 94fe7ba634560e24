// The message digest: the hash base class, the MD4-family block buffering and RIPEMD-256.
#pragma once

#include "core/crypto/Protection.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class THash;

// What the program knows of a hash class without an object of it.
struct THashClassInfo {
    const char* className;
    int digestSize;
    std::unique_ptr<THash> (*create)(std::shared_ptr<TProtection> protection);
};
using THashClass = const THashClassInfo*;

class THash : public TProtection {
public:
    explicit THash(std::shared_ptr<TProtection> protection = nullptr);
    ~THash() override;

    static const THashClassInfo& classInfo();
    virtual THashClass hashClass() const { return &classInfo(); }
    QString className() const { return QString::fromLatin1(hashClass()->className); }

    virtual void StartDigest() {}
    virtual void AddData(const void* data, qint64 count) {}
    virtual void FinishDigest() {}
    // Valid after FinishDigest until the next StartDigest; null for a class without a digest.
    virtual const uint8_t* DigestBytes() const { return nullptr; }
    int DigestSize() const { return hashClass()->digestSize; }
    // A copy of the digest bytes.
    QByteArray Digest() const;

    // The digest of a text's key bytes written in a string format (-1: Base64); fails for an
    // unknown format.
    static core::Result<QString> DigestText(THashClass cls, const QString& text,
                                            std::shared_ptr<TProtection> protection = nullptr, int formatId = -1);
    // The digest of bytes.
    static QByteArray DigestOf(THashClass cls, const QByteArray& bytes);

    // A hash in a coding run takes in every buffer it sees and leaves it unchanged.
    void BeginCoding(TPAction action) override;
    void ProcessBuffer(uint8_t* buffer, qint64 size, TPAction action) override;
    void EndCoding(TPAction action) override;
};

// The block buffering and padding shared by MD4 and its descendants (64-byte blocks, little-endian length).
class THash_MD4 : public THash {
public:
    explicit THash_MD4(std::shared_ptr<TProtection> protection = nullptr);
    ~THash_MD4() override;

    static const THashClassInfo& classInfo();
    THashClass hashClass() const override { return &classInfo(); }

    void StartDigest() override;
    void AddData(const void* data, qint64 count) override;
    void FinishDigest() override;
    const uint8_t* DigestBytes() const override;

protected:
    virtual void TransformBlock(const uint8_t* block);

    uint64_t m_count = 0;
    uint8_t m_buffer[64];
    uint32_t m_h[10];
    mutable uint8_t m_digest[40];
};

class THash_RipeMD256 : public THash_MD4 {
public:
    explicit THash_RipeMD256(std::shared_ptr<TProtection> protection = nullptr);

    static const THashClassInfo& classInfo();
    THashClass hashClass() const override { return &classInfo(); }

    void StartDigest() override;

protected:
    void TransformBlock(const uint8_t* block) override;
};

// One entry of the hash registry: the class, the name shown to people and its type text.
struct THashRegistration {
    THashClass cls;
    QString name;
    QString type;
};
// The registered hash classes in order.
const std::vector<THashRegistration>& HashRegistry();
// The class used where none is set.
THashClass DefaultHashClass();
