// What the program lends reminders of the desktop: switching off through logind (against a
// stand-in logind on a private bus) and playing sound files through the real player.
#include "app/ReminderDesktop.h"
#include "core/reminders/Reminder.h"
#include "platform/os/PowerOff.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/TempDir.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

using reminder_testing::MemoryLog;
using testing_support::endWithTest;
using testing_support::readUntil;

TEST(PowerOff, AsksLogindWithoutInteractionAndReportsARefusal)
{
    lendReminderDesktopServices();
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

namespace {

// A short silent PCM wave file.
QByteArray silentWave(int samples)
{
    QByteArray data(samples * 2, '\0');
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + data.size());
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(data.size());
    s.writeRawData(data.constData(), data.size());
    return out;
}

} // namespace

TEST(SoundPlay, PlayingReturnsAtOnceAndAnotherSoundTakesOver)
{
    lendReminderDesktopServices();
    reminder_testing::MemoryLog log;
    testing_support::TempDir dir;
    dir.write("a.wav", silentWave(8000));
    dir.write("b.wav", silentWave(800));
    TReminder r;
    r.Scenario.PlaySound = true;
    r.SoundFile = dir.file("a.wav");
    r.Run();
    r.SoundFile = dir.file("b.wav");
    r.Run();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents();
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(SoundPlay, OtherSoundsPlayWhereTheSystemCanAndNeverBringTheProgramDown)
{
    lendReminderDesktopServices();
    reminder_testing::MemoryLog log;
    testing_support::TempDir dir;
    // Not a wave file: the media player takes it when the system has one, else a line is logged.
    dir.write("tune.mp3", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(64, '\0'));
    TReminder r;
    r.Scenario.PlaySound = true;
    r.SoundFile = dir.file("tune.mp3");
    r.Run();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents();
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.contains("this system plays wave files only")) << line.toStdString();
}
