// Switching off through logind, against a stand-in logind on a private bus.
#include "core/reminders/Reminder.h"
#include "platform/os/PowerOff.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

using reminder_testing::MemoryLog;

TEST(PowerOff, AsksLogindWithoutInteractionAndReportsARefusal)
{
    if (!QFileInfo::exists("/usr/bin/dbus-daemon"))
        GTEST_SKIP() << "no dbus-daemon";
    QProcess bus;
    bus.start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    // The program's system bus is this private one (read when first used).
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    QProcess logind;
    logind.start("/usr/bin/python3", {VARDELLE_TEST_DATA_DIR "/reminders/fake_logind.py", QString::fromUtf8(address)});
    ASSERT_TRUE(logind.waitForStarted());
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("READY") && t.elapsed() < 10000 && logind.waitForReadyRead(500))
        out += logind.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << logind.readAllStandardError().constData();

    // The shutdown action goes through the real service to logind.
    MemoryLog log;
    TReminder r;
    r.ActionType = atShutdownSystem;
    r.Scenario.RunAction = true;
    r.Run();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();

    // A refusal is reported, with the bus's reason.
    QString error;
    EXPECT_FALSE(platform::os::PowerOff(&error));
    EXPECT_TRUE(error.contains("Not allowed here")) << error.toStdString();
    r.Run();
    EXPECT_TRUE(log.contains("The computer could not be switched off."));

    logind.waitForReadyRead(2000);
    out += logind.readAllStandardOutput();
    EXPECT_EQ(out.count("PowerOff False\n"), 3) << out.constData();
    logind.kill();
    logind.waitForFinished();
    bus.kill();
    bus.waitForFinished();
}
