// Switching off through logind, against a stand-in logind on a private bus.
#include "core/reminders/Reminder.h"
#include "platform/os/PowerOff.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/ChildProcesses.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

using reminder_testing::MemoryLog;
using testing_support::endWithTest;
using testing_support::readUntil;

TEST(PowerOff, AsksLogindWithoutInteractionAndReportsARefusal)
{
    if (!QFileInfo::exists("/usr/bin/dbus-daemon"))
        GTEST_SKIP() << "no dbus-daemon";
    QProcess bus;
    endWithTest(bus);
    bus.start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForStarted());
    QByteArray busOut;
    ASSERT_TRUE(readUntil(bus, busOut, "\n")) << "the bus did not start";
    const QByteArray address = busOut.trimmed();
    ASSERT_FALSE(address.isEmpty());
    // The program's system bus is this private one (read when first used).
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    QProcess logind;
    endWithTest(logind);
    logind.start("/usr/bin/python3", {VARDELLE_TEST_DATA_DIR "/reminders/fake_logind.py", QString::fromUtf8(address)});
    ASSERT_TRUE(logind.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(readUntil(logind, out, "READY\n")) << logind.readAllStandardError().constData();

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

    // Each call was answered before it returned, so its line is written; it may still be on its way.
    readUntil(logind, out, "PowerOff False\nPowerOff False\nPowerOff False\n");
    EXPECT_EQ(out.count("PowerOff False\n"), 3) << out.constData();
    logind.kill();
    logind.waitForFinished();
    bus.kill();
    bus.waitForFinished();
}
