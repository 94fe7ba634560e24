// Playing a reminder's sound file through the real player.
#include "core/reminders/Reminder.h"
#include "core/reminders/ReminderActions.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>

namespace {

// A short silent PCM wave file.
QByteArray silentWave(int samples)
{
    // Two zero bytes per sample make 16-bit mono silence, so 8000 samples is 16000 bytes, one
    // second at 8000 Hz, and 800 samples is a tenth of a second.
    QByteArray data(samples * 2, '\0');
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data chunk header make 36, plus the samples.
    s << quint32(36 + data.size());
    s.writeRawData("WAVEfmt ", 8);
    // The fmt chunk: size 16, format 1 (PCM), one channel, 8000 Hz, byte rate 16000 (8000 × 2),
    // block align 2, 16 bits per sample.
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(data.size());
    s.writeRawData(data.constData(), data.size());
    return out;
}

} // namespace

TEST(SoundPlay, PlayingReturnsAtOnceAndAnotherSoundTakesOver)
{
    reminder_testing::MemoryLog log;
    testing_support::TempDir dir;
    dir.write("a.wav", silentWave(8000));
    dir.write("b.wav", silentWave(800));
    TReminder r;
    r.Scenario.PlaySound = true;
    r.SoundFile = dir.file("a.wav");
    // Run has to come back at once: the second Run starts b.wav while the one-second a.wav would
    // still be playing.
    r.Run();
    r.SoundFile = dir.file("b.wav");
    r.Run();
    QElapsedTimer t;
    t.start();
    // Spinning the event loop for 300 ms lets the player's queued events arrive, so any failure it
    // reports reaches the log before the check.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents();
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(SoundPlay, OtherSoundsPlayWhereTheSystemCanAndNeverBringTheProgramDown)
{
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
    // An empty log passes too; only a line other than the wave-only notice fails.
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.contains("this system plays wave files only")) << line.toStdString();
}
