// The digest: published RIPEMD-256 and MD4 values, Crypto++ on random input fed in pieces, digest texts.
#include "core/crypto/Hash.h"

#include "CryptoOracle.h"

// Must come before the md4.h include: Crypto++ only offers MD4, in CryptoPP::Weak, when this macro
// is defined.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md4.h>
#include <gtest/gtest.h>

#include <random>

namespace {

// Hashes the data in one call with the given class and returns hex text, so failures show readable
// digests.
QByteArray digestOf(THashClass cls, const QByteArray& data)
{
    return THash::DigestOf(cls, data).toHex();
}

struct Published {
    const char* message;
    const char* digest;
};

// The eight messages of the published RIPEMD-256 table.
const Published kRipeMD256[] = {
    {"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
    {"a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
    {"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
    {"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
    {"abcdefghijklmnopqrstuvwxyz", "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
};

TEST(RipeMD256, PublishedTable)
{
    for (const Published& v : kRipeMD256)
        EXPECT_EQ(digestOf(&THash_RipeMD256::classInfo(), QByteArray(v.message)), QByteArray(v.digest)) << v.message;
}

TEST(MD4, PublishedTable)
{
    const Published table[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const Published& v : table)
        EXPECT_EQ(digestOf(&THash_MD4::classInfo(), QByteArray(v.message)), QByteArray(v.digest)) << v.message;
}

// Every length 0..300 (so every padding case around 55, 56, 63, 64, 65 bytes), each fed in random pieces.
TEST(RipeMD256, MatchesCryptoPPFedInRandomPieces)
{
    std::mt19937 rng(20261212);
    for (int len = 0; len <= 300; ++len) {
        const QByteArray data = oracle::randomBytes(rng, len);
        THash_RipeMD256 hash;
        hash.StartDigest();
        int pos = 0;
        while (pos < len) {
            // A piece may be 0 or the whole rest, so empty AddData calls and single-call input are
            // both exercised.
            const int piece = std::uniform_int_distribution<int>(0, len - pos)(rng);
            hash.AddData(data.constData() + pos, piece);
            pos += piece;
        }
        // FinishDigest ends the digest, and only then is Digest() read.
        hash.FinishDigest();
        ASSERT_EQ(hash.Digest().toHex(), oracle::ripemd256(data).toHex()) << "length " << len;
    }
}

TEST(MD4, MatchesCryptoPP)
{
    std::mt19937 rng(7);
    // Lengths 0, 7, 14 … 196: 29 inputs.
    for (int len = 0; len <= 200; len += 7) {
        const QByteArray data = oracle::randomBytes(rng, len);
        CryptoPP::Weak::MD4 ref;
        QByteArray expected(16, 0);
        ref.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(expected.data()),
                            reinterpret_cast<const CryptoPP::byte*>(data.constData()), static_cast<size_t>(len));
        EXPECT_EQ(digestOf(&THash_MD4::classInfo(), data), expected.toHex()) << "length " << len;
    }
}

TEST(RipeMD256, StartDigestBeginsAgain)
{
    THash_RipeMD256 hash;
    hash.StartDigest();
    hash.AddData("garbage", 7);
    hash.FinishDigest();
    // StartDigest after a finished digest begins afresh, so the result equals the "abc" row (index
    // 2).
    hash.StartDigest();
    hash.AddData("abc", 3);
    hash.FinishDigest();
    EXPECT_EQ(hash.Digest().toHex(), QByteArray(kRipeMD256[2].digest));
}

// Password check values of the old form: Base64 of the digest of the text's legacy bytes.
TEST(DigestText, Base64OfTheDigest)
{
    const struct {
        QString text;
        const char* expected;
    } table[] = {
        {QString(), "ArpMTl+OzRh3/FLWTTDjei2XdPseXQJjgK4BaOPFUi0="},
        {QStringLiteral("a"), "+TM+RdhX9dkKkbq3Ch66DPsb5LB4PJrPzYg6kTRpKSU="},
        {QStringLiteral("password"), "+Uc5xPrNMVeI7V6anKAw35E2uiATrAAmds5jPtaZ4fh="},
        {QStringLiteral("Secret"), "xIZqtQCc/CZUjK7cj/g80GVdP4CqyYKnIGEb7QV66WJ="},
        // A password typed on Windows: its bytes in windows-1252, not UTF-8.
        {QStringLiteral("p\u00E4ssword"), "O0aWG+slmgqVH02cM7+ZG/05bAzpGp884m+JiTeXnPE="},
    };
    for (const auto& row : table) {
        // DigestText returns a Result. The Base64 of a 32-byte digest is always 44 characters: 11
        // groups of 4, the last padded with "=".
        const QString text = THash::DigestText(&THash_RipeMD256::classInfo(), row.text).value();
        EXPECT_EQ(text, QString::fromLatin1(row.expected)) << row.text.toStdString();
        EXPECT_EQ(text.size(), 44);
    }
}

TEST(DigestText, HexFormat)
{
    // With 16 as the fourth argument, the text is upper-case hex instead of Base64.
    EXPECT_EQ(THash::DigestText(&THash_RipeMD256::classInfo(), QStringLiteral("abc"), nullptr, 16).value(),
              QString::fromLatin1(kRipeMD256[2].digest).toUpper());
}

TEST(HashRegistry, HoldsRipeMD256UnderItsName)
{
    bool found = false;
    // Entries are matched by class-info pointer. The name and type are checked on the match, and
    // RIPEMD-256 must also be the default hash class.
    for (const auto& entry : HashRegistry())
        if (entry.cls == &THash_RipeMD256::classInfo()) {
            found = true;
            EXPECT_EQ(entry.name, QStringLiteral("Ripe Message Digest 256"));
            EXPECT_EQ(entry.type, QStringLiteral("Hash"));
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(DefaultHashClass(), &THash_RipeMD256::classInfo());
}

} // namespace
