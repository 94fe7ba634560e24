// RTF written by other programs (LibreOffice Writer, WordPad-style minimal files) reads to the expected text.
#include "platform/rtf/Rtf.h"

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

INSTANTIATE_TEST_SUITE_P(Files, RtfCorpus, ::testing::ValuesIn(corpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string s = info.param.substr(0, info.param.size() - 4);
                             for (char& c : s)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return s;
                         });
