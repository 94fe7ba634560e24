// The hash and cipher managers: names, descriptions, defaults, mode changes and the linked hash manager.
#include "core/crypto/HCMngr.h"

#include "CryptoOracle.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(HashManager, AlgorithmNamesAllSelectRipeMD256)
{
    for (const char* name : {"RipeMD256", "THash_RipeMD256", "Ripe Message Digest 256", "ripemd256", "junk"}) {
        THashManager m;
        // Each round first switches to MD4 and checks it, so the later expectation can only pass
        // if SetAlgorithm really moved the manager away from MD4.
        m.SetAlgorithm(QStringLiteral("MD4"));
        ASSERT_EQ(m.HashClass(), &THash_MD4::classInfo());
        m.SetAlgorithm(QString::fromLatin1(name));
        // The class name, short name, description, lowercase short name and an unknown word all
        // end on RipeMD256, so a name that matches nothing still replaces MD4 with RipeMD256
        // instead of keeping the old class.
        EXPECT_EQ(m.HashClass(), &THash_RipeMD256::classInfo()) << name;
    }
}

TEST(HashManager, AlgorithmAndDescription)
{
    THashManager m;
    // A fresh manager has no stored class name; asking for Algorithm or Description settles it on
    // the RipeMD256 class, so this check has to come before those calls.
    EXPECT_EQ(m.StoredClassName(), QString());
    EXPECT_EQ(m.Algorithm(), QStringLiteral("Ripe Message Digest 256"));
    EXPECT_EQ(m.Description(), QStringLiteral("Hash, 256bit Digestsize"));
    EXPECT_EQ(m.StoredClassName(), QStringLiteral("THash_RipeMD256"));
}

TEST(HashManager, StoredClassNameMatchesExactly)
{
    THashManager m;
    m.SetStoredClassName(QStringLiteral("THash_MD4"));
    EXPECT_EQ(m.HashClass(), &THash_MD4::classInfo());
    // Unlike SetAlgorithm, SetStoredClassName matches the class name exactly, letter case
    // included, so the lowercase name is ignored and MD4 stays.
    m.SetStoredClassName(QStringLiteral("thash_ripemd256"));
    EXPECT_EQ(m.HashClass(), &THash_MD4::classInfo());
    m.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
    EXPECT_EQ(m.HashClass(), &THash_RipeMD256::classInfo());
}

TEST(HashManager, ChangingTheClassMakesANewObject)
{
    THashManager m;
    EXPECT_EQ(m.HashObject()->hashClass(), &THash_RipeMD256::classInfo());
    // The object is fetched again after the change, and its class follows the new setting.
    m.SetHashClass(&THash_MD4::classInfo());
    EXPECT_EQ(m.HashObject()->hashClass(), &THash_MD4::classInfo());
}

TEST(CipherManager, AlgorithmAndDescription)
{
    TCipherManager m;
    EXPECT_EQ(m.Algorithm(), QStringLiteral("Blowfish"));
    EXPECT_EQ(m.Description(), QStringLiteral("448bit Key"));
    // Blowfish is already the class, so neither the lowercase class name nor the unknown algorithm
    // moves the manager to another cipher.
    m.SetStoredClassName(QStringLiteral("tcipher_blowfish"));
    EXPECT_EQ(m.CipherClass(), &TCipher_Blowfish::classInfo());
    m.SetAlgorithm(QStringLiteral("nothing known"));
    EXPECT_EQ(m.CipherClass(), &TCipher_Blowfish::classInfo());
}

// The main window's pair and a manager with all defaults encipher alike.
TEST(CipherManager, DefaultsEncipherLikeTheConfiguredPair)
{
    THashManager hashes;
    hashes.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
    TCipherManager configured;
    // CTS mode, the RipeMD256 hash manager and the Blowfish class are set by hand here; equal
    // output from the untouched manager shows that its defaults code the same way.
    configured.SetMode(cmCTS);
    configured.SetHashManager(&hashes);
    configured.SetStoredClassName(QStringLiteral("TCipher_Blowfish"));
    TCipherManager plain;
    configured.InitKey(QStringLiteral("secret key"));
    plain.InitKey(QStringLiteral("secret key"));
    EXPECT_EQ(configured.EncipherString(QStringLiteral("secret")).value(),
              plain.EncipherString(QStringLiteral("secret")).value());
    // Bytes enciphered by a default manager match the reference cipher from CryptoOracle.h keyed
    // with the same password bytes.
    EXPECT_EQ(plain.EncipherBytes("{\\rtf1 hello}"), oracle::SystemCipher("secret key").encipher("{\\rtf1 hello}"));
}

TEST(CipherManager, KeysWithTheLinkedHashManagersClass)
{
    THashManager hashes;
    hashes.SetHashClass(&THash_MD4::classInfo());
    TCipherManager m;
    m.SetHashManager(&hashes);
    m.InitKey(QStringLiteral("k"));
    // The key is made with the linked manager's hash class, MD4 here.
    EXPECT_EQ(m.CipherObject()->HashClass(), &THash_MD4::classInfo());
}

TEST(CipherManager, ADestroyedHashManagerIsForgotten)
{
    TCipherManager m;
    {
        THashManager hashes;
        m.SetHashManager(&hashes);
        EXPECT_EQ(m.HashManager(), &hashes);
    }
    // The cipher manager notices its hash manager going out of scope and drops the pointer instead
    // of keeping one to a destroyed object.
    EXPECT_EQ(m.HashManager(), nullptr);
    m.InitKey(QStringLiteral("password"));
    // With no hash manager linked, keying still works and gives the same bytes as the reference
    // cipher.
    EXPECT_EQ(m.EncipherBytes(QByteArray("12345678")), oracle::SystemCipher("password").encipher("12345678"));
}

TEST(CipherManager, SettingTheModeChangesTheLiveCipher)
{
    TCipherManager m;
    // The pointer is taken before the mode changes; SetMode alters this same object rather than
    // replacing it, and the starting mode is CTS.
    TCipher* c = m.CipherObject();
    EXPECT_EQ(c->Mode(), cmCTS);
    m.SetMode(cmCBC);
    EXPECT_EQ(c->Mode(), cmCBC);
}

TEST(CipherManager, EmptyStringsAndCodingBeforeAKey)
{
    TCipherManager m;
    // An empty string codes to an empty string even without a key, while non-empty text without a
    // key, or after WipeKey, throws ECipherException.
    EXPECT_EQ(m.EncipherString(QString()).value(), QString());
    EXPECT_THROW(m.EncipherString(QStringLiteral("x")), ECipherException);
    m.InitKey(QStringLiteral("k"));
    EXPECT_EQ(m.EncipherString(QString()).value(), QString());
    m.WipeKey();
    EXPECT_THROW(m.EncipherBytes(QByteArray("x")), ECipherException);
}

TEST(CipherManager, FilesAndTheProgressHook)
{
    testing_support::TempDir dir;
    dir.write(QStringLiteral("a"), QByteArray(5000, 'q'));
    TCipherManager m;
    int reports = 0;
    // OnProgress belongs to this manager; the global ProgressHook is checked to be unset both
    // after the successful run and after the failed one.
    m.OnProgress.handler = [&](TProtection*, qint64, qint64) { ++reports; };
    m.InitKey(QStringLiteral("k"));
    EXPECT_TRUE(m.EncipherFile(dir.file(QStringLiteral("a")), dir.file(QStringLiteral("b"))));
    EXPECT_GT(reports, 0);
    EXPECT_FALSE(static_cast<bool>(ProgressHook));
    // The file enciphered into b is deciphered into c, which must equal the 5000 original bytes.
    EXPECT_TRUE(m.DecipherFile(dir.file(QStringLiteral("b")), dir.file(QStringLiteral("c"))));
    EXPECT_EQ(dir.read(QStringLiteral("c")), QByteArray(5000, 'q'));
    const core::Result<> missing = m.EncipherFile(dir.file(QStringLiteral("missing")), dir.file(QStringLiteral("d")));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.startsWith(QStringLiteral("Cannot open file")));
    EXPECT_FALSE(static_cast<bool>(ProgressHook));
}

} // namespace
