// The coding run over streams, files and strings: chunks, progress, in-place coding and truncation.
#include "core/crypto/Cipher.h"
#include "core/crypto/Protection.h"

#include "CryptoOracle.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <random>

using testing_support::TempDir;

namespace {

// A coding object that records what it is asked and adds 1 to every byte when encoding.
class Recorder : public TProtection {
public:
    // Size of each buffer handed to ProcessBuffer, in call order, which reveals how a run is cut
    // into chunks.
    std::vector<qint64> buffers;
    int begins = 0, ends = 0;
    // The base BeginCoding and EndCoding still run, so only the counting is added.
    void BeginCoding(TPAction a) override { ++begins; TProtection::BeginCoding(a); }
    void EndCoding(TPAction a) override { ++ends; TProtection::EndCoding(a); }
    void ProcessBuffer(uint8_t* buffer, qint64 size, TPAction a) override
    {
        buffers.push_back(size);
        for (qint64 i = 0; i < size; ++i)
            buffer[i] = static_cast<uint8_t>(buffer[i] + (a == paEncode ? 1 : -1));
    }
};

TEST(ProcessStream, ChunksAndProgress)
{
    Recorder rec;
    std::vector<std::pair<qint64, qint64>> progress;
    // ProgressHook is global and is reset after the run so that later tests see no handler.
    ProgressHook.handler = [&](TProtection* sender, qint64 cur, qint64 max) {
        EXPECT_EQ(sender, &rec);
        progress.emplace_back(cur, max);
    };
    QByteArray data(10000, 'a');
    QBuffer buf(&data);
    buf.open(QIODevice::ReadWrite);
    // With no destination and a size of -1 the whole stream is coded in place: 10000 bytes go as
    // 4096, 4096 and the remaining 1808.
    EXPECT_TRUE(rec.ProcessStream(&buf, nullptr, -1, paEncode));
    ProgressHook = TProgressEvent();
    EXPECT_EQ(rec.buffers, (std::vector<qint64>{4096, 4096, 1808}));
    // Progress starts at 0, reports the position at each chunk up to 10000, and ends with 0 of 0
    // to close the run.
    EXPECT_EQ(progress, (std::vector<std::pair<qint64, qint64>>{{0, 10000}, {4096, 10000}, {8192, 10000}, {10000, 10000}, {0, 0}}));
    // Every 'a' became 'b' in the same buffer, so the coded bytes were written back over the
    // source.
    EXPECT_EQ(data, QByteArray(10000, 'b'));
    EXPECT_EQ(rec.begins, 1);
    EXPECT_EQ(rec.ends, 1);
}

// A destination that takes no bytes ends the run with the reason; the run is closed all the same.
TEST(ProcessStream, ADestinationThatCannotBeWrittenFails)
{
    Recorder rec;
    std::vector<std::pair<qint64, qint64>> progress;
    ProgressHook.handler = [&](TProtection*, qint64 cur, qint64 max) { progress.emplace_back(cur, max); };
    QByteArray data(5000, 'a');
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer dest(&out);
    // The destination is opened read-only, so the first write fails.
    dest.open(QIODevice::ReadOnly);
    const core::Result<> coded = rec.ProcessStream(&source, &dest, -1, paEncode);
    ProgressHook = TProgressEvent();
    ASSERT_FALSE(coded);
    EXPECT_TRUE(coded.error().message.startsWith(QStringLiteral("Stream write error: ")))
        << coded.error().message.toStdString();
    // Only the first 4096-byte chunk is coded before the write fails and the run stops.
    EXPECT_EQ(rec.buffers, std::vector<qint64>{4096});
    EXPECT_EQ(progress.back(), std::make_pair(qint64(0), qint64(0)));
    // BeginCoding and EndCoding each ran once, so a failed run is closed like a successful one.
    EXPECT_EQ(rec.begins, 1);
    EXPECT_EQ(rec.ends, 1);
    EXPECT_TRUE(out.isEmpty());
}

TEST(ProcessStream, ProgressOfAGoneOwnerIsNotCalled)
{
    Recorder rec;
    int calls = 0;
    {
        auto owner = std::make_shared<int>(0);
        ProgressHook.handler = [&](TProtection*, qint64, qint64) { ++calls; };
        ProgressHook.owner = owner;
        // With hasOwner set, the handler is called only while the owner is alive; here the
        // shared_ptr dies at the end of the block.
        ProgressHook.hasOwner = true;
    }
    QByteArray data(10, 'a');
    QBuffer buf(&data);
    buf.open(QIODevice::ReadWrite);
    rec.ProcessStream(&buf, nullptr, -1, paEncode);
    ProgressHook = TProgressEvent();
    EXPECT_EQ(calls, 0);
}

TEST(ProcessString, AnEmptyTextSkipsTheCoder)
{
    Recorder rec;
    // Empty text returns empty text in both directions without ever starting the coder.
    EXPECT_EQ(rec.ProcessString(QString(), paEncode).value(), QString());
    EXPECT_EQ(rec.ProcessString(QString(), paDecode).value(), QString());
    EXPECT_EQ(rec.begins, 0);
    EXPECT_TRUE(rec.buffers.empty());
}

TEST(ProcessString, EncodesKeyBytesAsBase64AndBack)
{
    Recorder rec;
    EXPECT_EQ(rec.ProcessString(QStringLiteral("abc"), paEncode).value(), QStringLiteral("YmNk")); // "bcd"
    EXPECT_EQ(rec.ProcessString(QStringLiteral("YmNk"), paDecode).value(), QStringLiteral("abc"));
    // A text the legacy code page can hold travels as its legacy bytes, any other as UTF-8.
    for (const QString& text : {QStringLiteral("p\u00E4ss\u20AC"), QStringLiteral("\u043F\u0430\u0440\u043E\u043B\u044C")})
        EXPECT_EQ(rec.ProcessString(rec.ProcessString(text, paEncode).value(), paDecode).value(), text);
}

// A protection given another takes it along in every step of a run: a cipher that also hashes what it writes.
TEST(ProcessChain, TheNextProtectionTakesPartInTheRun)
{
    auto hash = std::make_shared<THash_RipeMD256>();
    TCipher_Blowfish bf(QStringLiteral("chain"), hash);
    const QByteArray plain("some bytes to encipher and hash at once");
    bf.ProcessBytes(plain, paEncode);
    // The hash received the plain bytes as they went into the cipher.
    EXPECT_EQ(hash->Digest(), oracle::ripemd256(plain)) << "encoding hands the plain bytes on before enciphering";
    const QByteArray cipher = bf.ProcessBytes(plain, paEncode);
    bf.ProcessBytes(cipher, paDecode);
    // After a second encode and a decode, the digest is still that of the plain bytes once, so
    // each run starts the hash afresh and hands it what was deciphered.
    EXPECT_EQ(hash->Digest(), oracle::ripemd256(plain)) << "decoding hands the deciphered bytes on";
}

class ProcessFileTest : public ::testing::Test {
protected:
    TempDir dir;
    TCipher_Blowfish bf{QStringLiteral("file key")};
    oracle::SystemCipher ref{QByteArray("file key")};
    QByteArray data = [] {
        // A fixed seed gives the same 10000 bytes on every run.
        std::mt19937 rng(5);
        return oracle::randomBytes(rng, 10000);
    }();
};

TEST_F(ProcessFileTest, ALongerDestinationIsCutToTheSourceLength)
{
    dir.write(QStringLiteral("src"), data);
    // The 20000-byte destination must be cut to the coded length, not just overwritten at its
    // start.
    dir.write(QStringLiteral("dst"), QByteArray(20000, 'z'));
    EXPECT_TRUE(bf.ProcessFile(dir.file(QStringLiteral("src")), dir.file(QStringLiteral("dst")), paEncode));
    EXPECT_EQ(dir.read(QStringLiteral("dst")), ref.encipher(data));
    EXPECT_EQ(dir.read(QStringLiteral("src")), data);
}

TEST_F(ProcessFileTest, SameNameOrBlankDestinationCodesInPlace)
{
    dir.write(QStringLiteral("f"), data);
    EXPECT_TRUE(bf.ProcessFile(dir.file(QStringLiteral("f")), dir.file(QStringLiteral("f")), paEncode));
    EXPECT_EQ(dir.read(QStringLiteral("f")), ref.encipher(data));
    // A destination that is blank after trimming codes the source in place, as does the source's
    // own name; decoding restores the data.
    EXPECT_TRUE(bf.ProcessFile(dir.file(QStringLiteral("f")), QStringLiteral("  "), paDecode));
    EXPECT_EQ(dir.read(QStringLiteral("f")), data);
}

// File names differ by letter case here: a name in other letters is another file.
TEST_F(ProcessFileTest, NamesInOtherLetterCaseAreOtherFiles)
{
    dir.write(QStringLiteral("x.note"), data);
    // The lowercase file stays plain and the uppercase one receives the ciphertext.
    EXPECT_TRUE(bf.ProcessFile(dir.file(QStringLiteral("x.note")), dir.file(QStringLiteral("X.note")), paEncode));
    EXPECT_EQ(dir.read(QStringLiteral("x.note")), data);
    EXPECT_EQ(dir.read(QStringLiteral("X.note")), ref.encipher(data));
}

TEST_F(ProcessFileTest, AMissingSourceFailsAndMakesNothing)
{
    const QString none = dir.file(QStringLiteral("none"));
    const core::Result<> coded = bf.ProcessFile(none, dir.file(QStringLiteral("out")), paEncode);
    ASSERT_FALSE(coded);
    EXPECT_TRUE(coded.error().message.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(none)))
        << coded.error().message.toStdString();
    // A failed open of the source leaves no destination file behind.
    EXPECT_FALSE(dir.exists(QStringLiteral("out")));
    // A destination in a missing folder: the source is left as it was.
    dir.write(QStringLiteral("src"), data);
    const QString nowhere = dir.file(QStringLiteral("gone/out"));
    const core::Result<> created = bf.ProcessFile(dir.file(QStringLiteral("src")), nowhere, paEncode);
    ASSERT_FALSE(created);
    EXPECT_TRUE(created.error().message.startsWith(QStringLiteral("Cannot create file \"%1\".").arg(nowhere)));
    // Failing to create the destination leaves the source unchanged.
    EXPECT_EQ(dir.read(QStringLiteral("src")), data);
}

} // namespace
