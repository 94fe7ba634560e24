// Vardelle started in a program folder runs the reminders that fell due since its last close, and shows
// them through the sticker program beside it.
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <algorithm>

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

// A reminder of any kind that shows its text; 'period' is the inside of its "Period" element.
QByteArray shownReminder(const QString& id, const QString& type, const QDateTime& first, const QDateTime& next,
                         const QString& period)
{
    return QStringLiteral(R"(<Reminder ID="%1" Caption="%1" Date="%2" Time="%2" NextDate="%3" NextTime="%3" Color="0" )"
                          R"(ReminderType="%4" StartInMinutes="0" Text="" EmailText="" SoundFile="" ScriptText="" )"
                          R"(ActionFile="" ActionType="StartProgram"><Email SMTP="" Login="" Password="" Email=""/>)"
                          R"(<Scenario ShowText="True" RunAction="False" RunScript="False" SendMail="False" )"
                          R"(PlaySound="False" ApplyRepeat="False" RepeatTimes="0" RepeatMinutes="0"/>%5</Reminder>)")
        .arg(id, first.toString(Qt::ISODate), next.toString(Qt::ISODate), type, period)
        .toUtf8();
}

// A stand-in for the sticker program that notes its arguments in shown.txt.
void fakeStickerProgram(ProgramFolder& folder)
{
    const QString pellory = folder.file("Pellory");
    QFile::remove(pellory);
    folder.write("Pellory", "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/shown.txt\"\n");
    QFile::setPermissions(pellory, QFile::permissions(pellory) | QFileDevice::ExeOwner);
}

} // namespace

// A holiday, a birthday and a weekly reminder due earlier today run at the start after them, and
// not again when the program starts once more after a crash (its settings still holding
// yesterday's close time): what ran is in the reminders file.
TEST(MissedReminders, RunOnceAcrossARestartAfterACrash)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (now.time() < QTime(0, 10) || now.time() > QTime(23, 50))
        GTEST_SKIP() << "too close to midnight for reminders due earlier today";
    const QDateTime earlier = now.addSecs(-5 * 60);
    const QDate today = now.date();
    ProgramFolder folder;
    fakeStickerProgram(folder);
    const QByteArray crashed = "[Options]\nCloseTime=" + now.addDays(-1).toString(Qt::ISODate).toUtf8() + "\n";
    folder.write("Vardelle.ini", crashed);
    QString weekly = QStringLiteral(R"(<Period DayCount="0" ByDays="False" RunOnceOnly="False" PeriodMeasure="Week" )"
                                    R"(LastWeek="True"><DayOfWeek day%1="True"/><WeekOfMonth week1="True" )"
                                    R"(week2="True" week3="True" week4="True"/><MonthOfYear)")
                         .arg(today.dayOfWeek());
    for (int m = 1; m <= 12; ++m)
        weekly += QStringLiteral(R"( month%1="True")").arg(m);
    weekly += QStringLiteral("/></Period>");
    const QByteArray reminders =
        shownReminder("HOLIDAY", "Holiday", earlier.addYears(-3), earlier, QString()) +
        shownReminder("BIRTHDAY", "Birthday", QDateTime(today.addYears(-30), QTime(0, 0)), QDateTime(today, QTime(0, 0)),
                      QString()) +
        shownReminder("WEEKLY", "Periodical", earlier.addDays(-7), earlier.addDays(-7), weekly);
    folder.write("Notes/Reminders.xml", "<RemindersList><Reminders>" + reminders + "</Reminders></RemindersList>");

    const QStringList ran{"-ID HOLIDAY", "-ID BIRTHDAY", "-ID WEEKLY"};
    auto allShown = [&](const QStringList& ids) {
        const QByteArray shown = folder.read("shown.txt");
        return std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return shown.contains(id.toUtf8()); });
    };
    auto p = folder.start("Vardelle");
    EXPECT_TRUE(waitUntil([&] { return allShown(ran); }, 20000)) << folder.read("Vardelle.log").toStdString();
    terminateAndWait(*p);

    // The crash: yesterday's close time again. A once reminder due a minute ago, last in the file,
    // tells when the start has gone over the others.
    folder.write("Vardelle.ini", crashed);
    QByteArray file = folder.read("Notes/Reminders.xml");
    ASSERT_TRUE(file.contains("LastRun=")) << file.constData();
    file.replace("</Reminders>", shownReminder("SENTINEL", "Once", now.addSecs(-60), now.addSecs(-60), QString()) +
                                     "</Reminders>");
    folder.write("Notes/Reminders.xml", file);
    p = folder.start("Vardelle");
    EXPECT_TRUE(waitUntil([&] { return allShown({"-ID SENTINEL"}); }, 20000)) << folder.read("Vardelle.log").toStdString();
    terminateAndWait(*p);

    const QByteArray shown = folder.read("shown.txt");
    for (const QString& id : ran)
        EXPECT_EQ(shown.count(id.toUtf8() + "\n"), 1) << id.toStdString() << "\n" << shown.constData();
}

TEST(MissedReminders, RunAtStartThroughTheStickerProgram)
{
    ProgramFolder folder;
    fakeStickerProgram(folder);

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
