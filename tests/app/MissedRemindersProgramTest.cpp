// Vardelle started in a program folder runs the reminders that fell due since its last close, and shows
// them through the sticker program beside it.
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

using namespace testing_support;

namespace {

QByteArray onceReminder(const QString& id, const QDateTime& when)
{
    const QString at = when.toString(Qt::ISODate);
    return QStringLiteral(R"(<Reminder ID="%1" Caption="Missed %1" Date="%2" Time="%2" NextDate="%2" NextTime="%2" )"
                          R"(Color="0" ReminderType="Once" StartInMinutes="0" Text="" EmailText="" SoundFile="" )"
                          R"(ScriptText="" ActionFile="" ActionType="StartProgram">)"
                          R"(<Email SMTP="" Login="" Password="" Email=""/>)"
                          R"(<Scenario ShowText="True" RunAction="False" RunScript="False" SendMail="False" )"
                          R"(PlaySound="False" ApplyRepeat="False" RepeatTimes="0" RepeatMinutes="0"/>)"
                          R"(<Period DayCount="0" ByDays="False" RunOnceOnly="False" PeriodMeasure="Week"/>)"
                          R"(</Reminder>)")
        .arg(id, at)
        .toUtf8();
}

} // namespace

TEST(MissedReminders, RunAtStartThroughTheStickerProgram)
{
    ProgramFolder folder;
    // A stand-in for the sticker program that notes its arguments.
    const QString pellory = folder.file("Pellory");
    QFile::remove(pellory);
    folder.write("Pellory", "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/shown.txt\"\n");
    QFile::setPermissions(pellory, QFile::permissions(pellory) | QFileDevice::ExeOwner);

    const QDateTime now = QDateTime::currentDateTime();
    folder.write("Vardelle.ini", "[Options]\nCloseTime=" + now.addSecs(-10 * 60).toString(Qt::ISODate).toUtf8() + "\n");
    // The first fell due before the close, the second after it: only the second was missed.
    folder.write("Notes/Reminders.xml", "<RemindersList><Reminders>" + onceReminder("EARLIER", now.addSecs(-20 * 60)) +
                                            onceReminder("MISSED", now.addSecs(-5 * 60)) +
                                            "</Reminders></RemindersList>");

    auto p = folder.start("Vardelle");
    EXPECT_TRUE(waitUntil([&] { return folder.read("shown.txt").contains("-ID MISSED"); }, 20000))
        << folder.read("Vardelle.log").toStdString();
    terminateAndWait(*p);
    EXPECT_FALSE(folder.read("shown.txt").contains("EARLIER"));
}
