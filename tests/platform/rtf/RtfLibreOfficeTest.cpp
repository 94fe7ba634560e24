// LibreOffice Writer as the judge: our reader reads small fixtures as it does, and what our writer
// writes of the corpus reads in LibreOffice as the original does.
#include "platform/rtf/Rtf.h"

#include "RunDump.h"
#include "TestConfig.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextDocument>

#include <map>

namespace {

QString dataDir(const char* folder)
{
    return QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf/") + folder;
}

std::vector<std::string> rtfFiles(const char* folder)
{
    std::vector<std::string> names;
    for (const QString& n : QDir(dataDir(folder)).entryList({"*.rtf"}, QDir::Files, QDir::Name))
        names.push_back(n.chopped(4).toStdString());
    return names;
}


// What LibreOffice reads from every fixture, every corpus file and our rewrite of each corpus file,
// all converted in one LibreOffice run (it takes seconds to start).
class Oracle
{
public:
    static Oracle& instance()
    {
        static Oracle oracle;
        return oracle;
    }

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    QString dump(const QString& name) const
    {
        return QString::fromUtf8(testing_support::readFile(m_dir.file(name + ".dump")));
    }
    QString ours(const QString& name) const { return m_ours.at(name); }

private:
    Oracle()
    {
        QStringList files;
        // Fixtures are compared with our reading of them; corpus files with our rewrite of them.
        for (const char* folder : {"faults", "corpus"})
            for (const std::string& n : rtfFiles(folder)) {
                const QString name = QString::fromStdString(n);
                files << dataDir(folder) + "/" + name + ".rtf";
                QTextDocument doc;
                rtf::readRtf(testing_support::readFile(files.last()), &doc);
                if (QLatin1String(folder) == QLatin1String("faults")) {
                    m_ours[name] = rtftest::RunDump::of(&doc);
                } else {
                    m_dir.write(name + ".rewritten.rtf", rtf::writeRtf(&doc));
                    files << m_dir.file(name + ".rewritten.rtf");
                }
            }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("python3", QStringList{VARDELLE_SOURCE_DIR "/tests/support/lo-rtf-dump", m_dir.path()} + files);
        // The script bounds LibreOffice's time itself; this only stops a hung interpreter.
        m_ok = p.waitForFinished(900000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!m_ok)
            m_error = QString::fromUtf8(p.readAll()) + p.errorString();
    }

    testing_support::TempDir m_dir;
    std::map<QString, QString> m_ours;
    bool m_ok = false;
    QString m_error;
};

class ReadLikeLibreOffice : public ::testing::TestWithParam<std::string>
{
};

class RoundTripJudgedByLibreOffice : public ::testing::TestWithParam<std::string>
{
};

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string s = info.param;
    for (char& c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

} // namespace

TEST_P(ReadLikeLibreOffice, SameRunsAndParagraphs)
{
    const Oracle& oracle = Oracle::instance();
    ASSERT_TRUE(oracle.ok()) << oracle.error().toStdString();
    const QString name = QString::fromStdString(GetParam());
    EXPECT_EQ(oracle.ours(name).toStdString(), oracle.dump(name).toStdString());
}

TEST_P(RoundTripJudgedByLibreOffice, RewriteReadsAsTheOriginal)
{
    const Oracle& oracle = Oracle::instance();
    ASSERT_TRUE(oracle.ok()) << oracle.error().toStdString();
    const QString name = QString::fromStdString(GetParam());
    const QString original = oracle.dump(name);
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(oracle.dump(name + ".rewritten").toStdString(), original.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadLikeLibreOffice, ::testing::ValuesIn(rtfFiles("faults")), testName);
INSTANTIATE_TEST_SUITE_P(Corpus, RoundTripJudgedByLibreOffice, ::testing::ValuesIn(rtfFiles("corpus")), testName);
