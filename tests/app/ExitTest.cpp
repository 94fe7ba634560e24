// Exit in this process: it writes the notebook (packed), the settings, the projects and the recycle
// bin (packed), and ends also when the settings cannot be written. One test per run: Exit ends the event loops.
#include "app/Main.h"
#include "app/TrayIcon.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "tests/app/NotebookFixture.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSystemTrayIcon>

using namespace notebook_fixture;

TEST(Exit, SavesEverythingAndEndsEvenWhenTheSettingsCannotBeWritten)
{
    testing_support::TempDir dir;
    core::setProgramFolder(dir.path());
    core::startCore();
    ASSERT_TRUE(packWithGcab(dir.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    // The settings file cannot be written: a folder holds its name.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("Vardelle.ini"))));
    {
        MainWindow frm;
        frm.startUp({});
        ASSERT_TRUE(frm.NoteBook && frm.PM && frm.Recycle && frm.ReminderCollection);
        EXPECT_EQ(frm.tray()->hint(), QStringLiteral("Vardelle (Default)"));
        EXPECT_EQ(frm.selectedNoteId(), QStringLiteral("0")) << "the last note defaults to the root";
        ASSERT_FALSE(frm.NoteBook->Add(QStringLiteral("added"), QStringLiteral("0")).isEmpty());
        frm.PM->AddProject(QStringLiteral("Project P"));
        // Exit names the file it could not save in one box at its end.
        widgets::Prompts::setNextAnswer(QMessageBox::Ok);
        widgets::Prompts::setUnattended(true);
        frm.exitProgram();
        const QStringList told = widgets::Prompts::takeAsked();
        widgets::Prompts::reset();
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].startsWith(QLatin1String("Vardelle: "))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("Vardelle.ini"))) << told[0].toStdString();
        EXPECT_TRUE(frm.isClosed());
        EXPECT_FALSE(frm.isVisible());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Notes/Default"))));
    EXPECT_TRUE(extractFromCabinet(dir.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default.ntb"))
                    .contains("Caption=\"added\""));
    EXPECT_TRUE(testing_support::readFile(dir.file(QStringLiteral("Notes/Tasks.xml"))).contains("Project P"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Notes/Recycle"))));
    EXPECT_TRUE(listCabinet(dir.file(QStringLiteral("Notes/Recycle.vrk"))).contains(QStringLiteral("Recycle.ntb")));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("Vardelle.ini"))).isDir());
    core::finishCore();
}
