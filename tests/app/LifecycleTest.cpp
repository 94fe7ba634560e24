// Vardelle's life cycle from a copied program folder: first start, single instance, session end, settings.
#include "core/DateText.h"
#include "core/IniFile.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

using namespace testing_support;

namespace {

// Starts Vardelle and waits until its start-up has run (the folders exist).
std::unique_ptr<QProcess> startVardelle(const ProgramFolder& folder, const QStringList& args = {})
{
    auto p = folder.start(QStringLiteral("Vardelle"), args);
    EXPECT_TRUE(waitUntil([&] { return folder.exists(QStringLiteral("Temp")) && folder.exists(QStringLiteral("Notes")); }));
    QThread::msleep(300);
    return p;
}

core::IniFile settings(const ProgramFolder& folder)
{
    return core::IniFile(folder.file(QStringLiteral("Vardelle.ini")));
}

TEST(Lifecycle, FirstStartMakesItsFoldersAndASecondStartEndsAtOnce)
{
    ProgramFolder folder;
    auto first = startVardelle(folder);
    EXPECT_TRUE(folder.exists(QStringLiteral("Notes")));
    EXPECT_TRUE(folder.exists(QStringLiteral("Temp")));
    const QString firstLine = QString::fromUtf8(folder.read(QStringLiteral("Vardelle.log"))).split(QStringLiteral("\r\n")).first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^.+\\t Application started$")).match(firstLine).hasMatch()) << firstLine.toStdString();

    const auto second = folder.run(QStringLiteral("Vardelle"), {}, 5000);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_FALSE(first->waitForFinished(500));
    EXPECT_TRUE(terminateAndWait(*first));
    EXPECT_EQ(first->exitCode(), 0);
}

TEST(Lifecycle, KilledInstanceDoesNotBlockTheNextStart)
{
    ProgramFolder folder;
    auto first = startVardelle(folder);
    first->kill();
    first->waitForFinished(5000);
    auto next = folder.start(QStringLiteral("Vardelle"));
    EXPECT_FALSE(next->waitForFinished(1500)) << "the next start ended at once";
    EXPECT_TRUE(terminateAndWait(*next));
}

// SIGTERM and SIGHUP (the session's end) save the settings like Exit, and end the program.
TEST(Lifecycle, SessionEndSignalsSaveTheSettings)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        ProgramFolder folder;
        folder.setEnv(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        auto p = startVardelle(folder);
        ::kill(static_cast<pid_t>(p->processId()), sig);
        ASSERT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        const core::IniFile ini = settings(folder);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Default"));
        const QString closeTime = ini.ReadString(QStringLiteral("Options"), QStringLiteral("CloseTime"));
        EXPECT_TRUE(closeTime.contains(QString::number(QDate::currentDate().year()))) << closeTime.toStdString();
        EXPECT_TRUE(core::textToDateTime(closeTime).has_value()) << closeTime.toStdString();
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Height"), -1), 520);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Width"), -1), 841);
        for (int i = 1; i <= 10; ++i)
            EXPECT_TRUE(ini.ValueExists(QStringLiteral("LastNotes"), QString::number(i))) << i;
        const QByteArray log = folder.read(QStringLiteral("Vardelle.log"));
        EXPECT_TRUE(log.endsWith("\t Application finished\r\n")) << log.toStdString();
    }
}

// What the settings file holds comes back after a run; keys of other parts of the program stay.
TEST(Lifecycle, SettingsSurviveARun)
{
    ProgramFolder folder;
    folder.write(QStringLiteral("Vardelle.ini"),
                 "[Window]\r\nHeight=600\r\nSplitter=250\r\n[LastNotes]\r\n1=A\r\n2=B\r\n3=C\r\n"
                 "[Options]\r\nCodePage=windows-1251\r\nOwnKey=kept as it is\r\n");
    auto p = startVardelle(folder);
    ASSERT_TRUE(terminateAndWait(*p));
    const core::IniFile ini = settings(folder);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Height"), -1), 600);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Width"), -1), 971);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Splitter"), -1), 250);
    const QStringList expected{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(ini.ReadString(QStringLiteral("LastNotes"), QString::number(i), QStringLiteral("missing")),
                  expected.value(i - 1))
            << i;
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("CodePage")), QStringLiteral("windows-1251"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Options"), QStringLiteral("OwnKey")), QStringLiteral("kept as it is"));
}

TEST(Lifecycle, DefaultNotebookNameThatIsAPathIsNotUsed)
{
    ProgramFolder folder;
    folder.write(QStringLiteral("Vardelle.ini"), "[Notebook]\r\nDefault=../Outside\r\n");
    auto p = startVardelle(folder);
    ASSERT_TRUE(terminateAndWait(*p));
    EXPECT_FALSE(folder.exists(QStringLiteral("Outside")));
    EXPECT_EQ(settings(folder).ReadString(QStringLiteral("Notebook"), QStringLiteral("Default")), QStringLiteral("Default"));
}

} // namespace
