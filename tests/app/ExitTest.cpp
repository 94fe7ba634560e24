// Exit in this process: it writes the notebook (packed), the settings, the projects and the recycle
// bin (packed), and ends also when the settings cannot be written. One test per run: Exit ends the event loops.
#include "app/Main.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "tests/app/NotebookFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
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
        frm.FormCreate({});
        ASSERT_TRUE(frm.NoteBook && frm.PM && frm.Recycle && frm.ReminderCollection);
        EXPECT_EQ(frm.trayIcon()->toolTip(), QStringLiteral("Vardelle (Default)"));
        EXPECT_EQ(frm.selectedNoteId(), QStringLiteral("0")) << "the last note defaults to the root";
        ASSERT_FALSE(frm.NoteBook->Add(QStringLiteral("added"), QStringLiteral("0")).isEmpty());
        frm.PM->AddProject(QStringLiteral("Project P"));
        // Exit names the file it could not save in one box at its end.
        QString told;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                box->accept();
            }
        });
        answer.start(5);
        frm.mnuExitClick();
        EXPECT_TRUE(told.contains(QStringLiteral("Vardelle.ini"))) << told.toStdString();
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
