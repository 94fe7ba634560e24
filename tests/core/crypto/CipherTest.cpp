// The block cipher: published Blowfish values, the stored-data mode against Crypto++, key set-up and refusals.
#include "core/crypto/Cipher.h"

#include "CryptoOracle.h"

#include <cryptopp/modes.h>
#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// The bytes are 0, 1, 2 … n-1; the char cast wraps values above 255.
QByteArray counting(int n)
{
    QByteArray out(n, 0);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char>(i);
    return out;
}

// ProcessBytes codes a whole input in one run in the given direction.
QByteArray encipher(TCipher& c, const QByteArray& in)
{
    return c.ProcessBytes(in, paEncode);
}

QByteArray decipher(TCipher& c, const QByteArray& in)
{
    return c.ProcessBytes(in, paDecode);
}

// Published single-block values (key, plaintext, ciphertext).
TEST(Blowfish, PublishedBlocks)
{
    const struct {
        QByteArray key, plain, cipher;
    } table[] = {
        {hex("0000000000000000"), hex("0000000000000000"), hex("4EF997456198DD78")},
        {hex("FFFFFFFFFFFFFFFF"), hex("FFFFFFFFFFFFFFFF"), hex("51866FD5B85ECB8A")},
        {hex("3000000000000000"), hex("1000000000000001"), hex("7D856F9A613063F2")},
        {hex("0123456789ABCDEF"), hex("1111111111111111"), hex("61F9C3802281B096")},
        {hex("FEDCBA9876543210"), hex("0123456789ABCDEF"), hex("0ACEAB0FC6A0A28D")},
        {QByteArray("abcdefghijklmnopqrstuvwxyz"), QByteArray("BLOWFISH"), hex("324ED0FEF413A203")},
        {QByteArray("Who is John Galt?"), hex("FEDCBA9876543210"), hex("CC91732B8022F684")},
    };
    for (const auto& row : table) {
        TCipher_Blowfish bf;
        // The raw key bytes are used with no vector. One block is enciphered, compared with the
        // table, then deciphered back.
        bf.Init(reinterpret_cast<const uint8_t*>(row.key.constData()), row.key.size(), nullptr);
        QByteArray block = row.plain;
        bf.EncipherBlock(reinterpret_cast<uint8_t*>(block.data()));
        EXPECT_EQ(block.toHex(), row.cipher.toHex()) << row.key.toHex().constData();
        bf.DecipherBlock(reinterpret_cast<uint8_t*>(block.data()));
        EXPECT_EQ(block, row.plain);
    }
}

// The key from "password", its vector, and the bytes 00 01 02 ... of several lengths.
TEST(StoredMode, KnownValues)
{
    // Built from key text, the cipher derives both its key and its vector, so the vector for
    // "password" is fixed.
    TCipher_Blowfish bf(QStringLiteral("password"));
    EXPECT_EQ(bf.Vector().toHex(), QByteArray("56190f3f37c01eb4"));
    const struct {
        int n;
        const char* cipher;
    } table[] = {
        {0, ""},
        {1, "eb"},
        {5, "eb5e67debe"},
        {8, "aad9df750c043e42"},
        {9, "aad9df750c043e424b"},
        {16, "aad9df750c043e42efd9b8e6bd3a815f"},
        {21, "aad9df750c043e42efd9b8e6bd3a815fd18816374f"},
    };
    // Output length always equals input length, so nothing is padded. Lengths 8, 9, 16 and 21
    // share the same first 8 bytes. Lengths 1 and 5 start differently because input shorter than a
    // block takes the tail path.
    for (const auto& row : table) {
        EXPECT_EQ(encipher(bf, counting(row.n)).toHex(), QByteArray(row.cipher)) << row.n;
        EXPECT_EQ(decipher(bf, hex(row.cipher)), counting(row.n)) << row.n;
    }
    // A 13-byte text gives 13 bytes: one whole block, then a 5-byte tail.
    EXPECT_EQ(encipher(bf, QByteArray("{\\rtf1 hello}")).toHex(), QByteArray("307f00f272fadbf2d880462d9b"));
}

// Random key texts and every length 0..300 against the mode built on Crypto++'s block cipher and digest.
TEST(StoredMode, MatchesCryptoPPOnRandomKeysAndLengths)
{
    // A fixed seed makes any failure repeat.
    std::mt19937 rng(4242);
    for (int len = 0; len <= 300; ++len) {
        // The key text is 1 to 40 bytes long, changing with the length under test.
        const QByteArray keyText = oracle::randomBytes(rng, 1 + len % 40);
        const QByteArray plain = oracle::randomBytes(rng, len);
        const oracle::SystemCipher ref(keyText);
        TCipher_Blowfish bf;
        bf.InitKeyBytes(keyText);
        // The vector derived from the key text must equal the reference's encipherment of eight FF
        // bytes.
        ASSERT_EQ(bf.Vector(), ref.iv());
        const QByteArray expected = ref.encipher(plain);

        // Whole blocks in random pieces, the rest at the end: the feedback carries across calls.
        QByteArray out(len, 0);
        bf.BeginCoding(paEncode);
        int pos = 0;
        while (pos < len) {
            // Each piece is a random multiple of 8, no larger than the whole blocks left. A draw
            // of 0 takes the rest in one call, so only the last call can be short. For len 21 at
            // pos 0 the draw gives 0, 8 or 16, and 0 becomes 21.
            int piece = 8 * std::uniform_int_distribution<int>(0, (len - pos) / 8)(rng);
            if (piece == 0)
                piece = len - pos;
            bf.EncipherBuffer(reinterpret_cast<const uint8_t*>(plain.constData()) + pos,
                              reinterpret_cast<uint8_t*>(out.data()) + pos, static_cast<size_t>(piece));
            pos += piece;
        }
        bf.EndCoding(paEncode);
        ASSERT_EQ(out.toHex(), expected.toHex()) << "length " << len;
        // Deciphering with ProcessBytes starts again from the vector, even though the run before
        // it was fed in pieces.
        ASSERT_EQ(decipher(bf, expected), plain) << "length " << len;
        ASSERT_EQ(ref.decipher(expected), plain);
    }
}

TEST(StoredMode, ChunkingOfWholeBlocksKeepsTheOutputButAShortPieceChangesIt)
{
    TCipher_Blowfish bf(QStringLiteral("key"));
    const QByteArray plain = counting(16);
    const QByteArray whole = encipher(bf, plain);

    auto inPieces = [&](int first) {
        QByteArray out(16, 0);
        bf.BeginCoding(paEncode);
        const auto* in = reinterpret_cast<const uint8_t*>(plain.constData());
        auto* o = reinterpret_cast<uint8_t*>(out.data());
        bf.EncipherBuffer(in, o, static_cast<size_t>(first));
        bf.EncipherBuffer(in + first, o + first, static_cast<size_t>(16 - first));
        bf.EndCoding(paEncode);
        return out;
    };
    // Two 8-byte calls give the same output as one 16-byte call, because the feedback carries over
    // between them.
    EXPECT_EQ(inPieces(8), whole);
    // A first piece of 5 bytes is coded as a tail, XORed with E(feedback), so the output differs
    // from the whole run.
    EXPECT_NE(inPieces(5), whole);
}

TEST(StoredMode, ShortInputIsXoredWithTheEncipheredVector)
{
    TCipher_Blowfish bf(QStringLiteral("short"));
    QByteArray ev = bf.Vector();
    // The expected output is the plain text XORed with E(vector), because 7 bytes is less than one
    // block.
    bf.EncipherBlock(reinterpret_cast<uint8_t*>(ev.data()));
    const QByteArray plain("1234567");
    QByteArray expected(7, 0);
    for (int i = 0; i < 7; ++i)
        expected[i] = static_cast<char>(plain[i] ^ ev[i]);
    EXPECT_EQ(encipher(bf, plain), expected);
}

TEST(StoredMode, ZeroBytesLeaveTheFeedbackAlone)
{
    TCipher_Blowfish bf(QStringLiteral("k"));
    const QByteArray before = bf.Feedback();
    uint8_t dummy = 0;
    // A call of zero bytes changes nothing, and the feedback is still the vector.
    bf.EncipherBuffer(&dummy, &dummy, 0);
    EXPECT_EQ(bf.Feedback(), before);
    EXPECT_EQ(bf.Feedback(), bf.Vector());
}

TEST(StoredMode, EveryRunStartsFromTheVector)
{
    TCipher_Blowfish bf(QStringLiteral("again"));
    const QByteArray plain("a text of some length that is not a multiple of eight");
    const QByteArray first = encipher(bf, plain);
    // Once a run ends the feedback is back at the vector, so a second run gives the same output.
    EXPECT_EQ(bf.Feedback(), bf.Vector());
    EXPECT_EQ(encipher(bf, plain), first);
}

TEST(KeySetUp, LetterCaseOfTheKeyTextMatters)
{
    TCipher_Blowfish lower(QStringLiteral("password")), upper(QStringLiteral("Password"));
    // The key text is not case-folded before it is digested.
    EXPECT_NE(encipher(lower, counting(16)), encipher(upper, counting(16)));
}

TEST(KeySetUp, KeyTextBytesComeFromTheLegacyCodePage)
{
    const QString text = QStringLiteral("p\u00E4ssword");
    // ä reaches the digest as the single legacy byte \xE4, not as its UTF-8 form.
    const oracle::SystemCipher ref(QByteArray("p\xE4ssword"));
    TCipher_Blowfish bf(text);
    EXPECT_EQ(bf.Vector(), ref.iv());
}

TEST(KeySetUp, AKeyLongerThan56BytesUsesTheFirst56)
{
    std::mt19937 rng(1);
    const QByteArray key = oracle::randomBytes(rng, 60);
    TCipher_Blowfish bf;
    // A 60-byte key does not throw, and it enciphers the same way as the reference keyed with only
    // the first 56 bytes.
    EXPECT_NO_THROW(bf.Init(reinterpret_cast<const uint8_t*>(key.constData()), 60, nullptr));
    CryptoPP::BlowfishEncryption ref(reinterpret_cast<const CryptoPP::byte*>(key.constData()), 56);
    CryptoPP::byte block[8] = {1, 2, 3, 4, 5, 6, 7, 8}, expected[8];
    ref.ProcessBlock(block, expected);
    bf.EncipherBlock(block);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(block), 8), QByteArray(reinterpret_cast<char*>(expected), 8));
}

TEST(KeySetUp, AGivenVectorIsUsedAsItIs)
{
    const QByteArray iv = hex("0011223344556677");
    TCipher_Blowfish bf;
    bf.Init(reinterpret_cast<const uint8_t*>("0123456789"), 10, reinterpret_cast<const uint8_t*>(iv.constData()));
    // A vector given to Init is kept as it is, and the feedback starts from it.
    EXPECT_EQ(bf.Vector(), iv);
    EXPECT_EQ(bf.Feedback(), iv);
}

TEST(KeySetUp, TheHashObjectNoLongerHoldsTheKey)
{
    TCipher_Blowfish bf(QStringLiteral("password"));
    // After key set-up, the hash object's digest no longer equals the digest of the key text.
    EXPECT_NE(bf.Hash()->Digest().toHex(), oracle::ripemd256("password").toHex());
}

TEST(Refusals, AnUnkeyedCipherRefusesEveryCodingCall)
{
    TCipher_Blowfish bf;
    uint8_t buf[8] = {};
    // Every coding call on a cipher without a key must throw ECipherException with code 3 and this
    // message. A call that returns normally counts as a failure.
    auto expectCode3 = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const ECipherException& e) {
            EXPECT_EQ(e.ErrorCode, 3);
            EXPECT_EQ(e.message(), QStringLiteral("TCipher_Blowfish is not initialized call Init() or InitKey() before."));
        }
    };
    expectCode3([&] { bf.EncipherBuffer(buf, buf, 8); });
    expectCode3([&] { bf.DecipherBuffer(buf, buf, 8); });
    expectCode3([&] { bf.BeginCoding(paEncode); });
    expectCode3([&] { bf.ProcessBytes(QByteArray("x"), paEncode); });
}

TEST(Refusals, WipingDropsTheKey)
{
    TCipher_Blowfish bf(QStringLiteral("k"));
    ASSERT_TRUE(bf.Initialized());
    bf.WipeState();
    EXPECT_FALSE(bf.Initialized());
    // Wiping sets the vector to eight FF bytes and leaves the cipher without a key, so later use
    // throws.
    EXPECT_EQ(bf.Vector(), QByteArray(8, '\xFF'));
    EXPECT_THROW(bf.ProcessBytes(QByteArray("x"), paEncode), ECipherException);
}

TEST(Refusals, AKeyOfNoBytes)
{
    TCipher_Blowfish bf;
    try {
        bf.Init(reinterpret_cast<const uint8_t*>(""), 0, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const ECipherException& e) {
        // A key of zero bytes throws code 2, and the cipher stays without a key.
        EXPECT_EQ(e.ErrorCode, 2);
    }
    EXPECT_FALSE(bf.Initialized());
}

TEST(OtherModes, CBCOfWholeBlocksMatchesCryptoPP)
{
    std::mt19937 rng(99);
    const QByteArray key = oracle::randomBytes(rng, 16);
    const QByteArray iv = oracle::randomBytes(rng, 8);
    const QByteArray plain = oracle::randomBytes(rng, 64);
    TCipher_Blowfish bf;
    // The mode is set before Init. CBC over 64 bytes, eight whole blocks, must match Crypto++'s
    // CBC with the same key and vector in both directions.
    bf.SetMode(cmCBC);
    bf.Init(reinterpret_cast<const uint8_t*>(key.constData()), 16, reinterpret_cast<const uint8_t*>(iv.constData()));
    CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Encryption ref(reinterpret_cast<const CryptoPP::byte*>(key.constData()), 16,
                                                          reinterpret_cast<const CryptoPP::byte*>(iv.constData()));
    QByteArray expected(64, 0);
    ref.ProcessData(reinterpret_cast<CryptoPP::byte*>(expected.data()),
                    reinterpret_cast<const CryptoPP::byte*>(plain.constData()), 64);
    EXPECT_EQ(encipher(bf, plain).toHex(), expected.toHex());
    EXPECT_EQ(decipher(bf, expected), plain);
}

TEST(OtherModes, ModesNotOfferedRefuse)
{
    TCipher_Blowfish bf(QStringLiteral("k"));
    bf.SetMode(cmOFB);
    try {
        bf.ProcessBytes(QByteArray("12345678"), paEncode);
        ADD_FAILURE() << "no exception";
    } catch (const ECipherException& e) {
        // OFB is accepted by SetMode but refused with code 4 once the cipher is used.
        EXPECT_EQ(e.ErrorCode, 4);
    }
}

TEST(CipherRegistry, HoldsBlowfish)
{
    // Blowfish is the registry's first entry. Its block size of 8 and maximum key size of 56 match
    // the 56-byte cut seen above.
    ASSERT_FALSE(CipherRegistry().empty());
    EXPECT_EQ(CipherRegistry().front().cls, &TCipher_Blowfish::classInfo());
    EXPECT_EQ(CipherRegistry().front().name, QStringLiteral("Blowfish"));
    const TCipherClassInfo& info = TCipher_Blowfish::classInfo();
    EXPECT_EQ(info.blockSize, 8);
    EXPECT_EQ(info.maxKeySize, 56);
    EXPECT_EQ(info.keyStateSize, 4168);
}

} // namespace
