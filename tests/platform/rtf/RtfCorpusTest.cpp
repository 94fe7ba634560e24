// RTF written by other programs (LibreOffice Writer, WordPad-style minimal files) reads to the expected text.
#include "platform/rtf/Rtf.h"

#include "RunDump.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

QString corpusDir()
{
    return QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf/corpus");
}

std::vector<std::string> corpusFiles()
{
    std::vector<std::string> names;
    for (const QString& n : QDir(corpusDir()).entryList({"*.rtf"}, QDir::Files, QDir::Name))
        names.push_back(n.toStdString());
    return names;
}

// The corpus and the fixtures of the LibreOffice comparison, as paths below the test data folder.
std::vector<std::string> everyRtfFile()
{
    std::vector<std::string> paths;
    for (const char* folder : {"corpus", "faults"})
        for (const QString& n : QDir(QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf/") + folder)
                                    .entryList({"*.rtf"}, QDir::Files, QDir::Name))
            paths.push_back(std::string(folder) + "/" + n.toStdString());
    return paths;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Words of a text, without list bullets, for comparing texts laid out differently.
QStringList words(const QString& text)
{
    QStringList out;
    for (const QString& w : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        if (w != QString(QChar(0x2022)) && w != QString(QChar(0x25E6)) && w != QString(QChar(0x25AA)))
            out << w;
    return out;
}

class RtfCorpus : public ::testing::TestWithParam<std::string>
{
};

class RtfRewrite : public ::testing::TestWithParam<std::string>
{
};

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string s = info.param.substr(0, info.param.size() - 4);
    for (char& c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

} // namespace

TEST_P(RtfCorpus, ReadsToTheExpectedPlainText)
{
    const QString name = QString::fromStdString(GetParam());
    const QString base = corpusDir() + "/" + name.chopped(4);
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(rtf::readRtf(readFile(base + ".rtf"), &doc, &error)) << error.toStdString();
    const QString text = rtf::plainText(&doc, 500);
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(readFile(base + ".txt")).toStdString());
    // The search's way to the text (one pass where it can) gives the same.
    EXPECT_EQ(rtf::rtfToPlainText(readFile(base + ".rtf"), 500).toStdString(), text.toStdString());

    // LibreOffice's own text export of the same file, where there is one, has the same words.
    if (QFile::exists(base + ".writer.txt")) {
        const QStringList expected = words(QString::fromUtf8(readFile(base + ".writer.txt")));
        EXPECT_EQ(words(text).join(' ').toStdString(), expected.join(' ').toStdString());
    }
}

TEST_P(RtfCorpus, SurvivesOurOwnRoundTrip)
{
    const QString name = QString::fromStdString(GetParam());
    QTextDocument doc;
    rtf::readRtf(readFile(corpusDir() + "/" + name), &doc);
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(&doc), &back));
    EXPECT_EQ(rtf::plainText(&back, 500).toStdString(), rtf::plainText(&doc, 500).toStdString());
}

// What we write of a file reads back to the same runs and paragraphs, and writing that again gives the same bytes.
TEST_P(RtfRewrite, KeepsRunsAndWritesTheSameBytesAgain)
{
    QTextDocument doc;
    rtf::readRtf(readFile(QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf/") + QString::fromStdString(GetParam())), &doc);
    const QByteArray written = rtf::writeRtf(&doc);
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(written, &back));
    EXPECT_EQ(rtftest::RunDump::of(&back).toStdString(), rtftest::RunDump::of(&doc).toStdString());
    EXPECT_EQ(rtf::writeRtf(&back).toStdString(), written.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, RtfCorpus, ::testing::ValuesIn(corpusFiles()), testName);
INSTANTIATE_TEST_SUITE_P(Files, RtfRewrite, ::testing::ValuesIn(everyRtfFile()), testName);
