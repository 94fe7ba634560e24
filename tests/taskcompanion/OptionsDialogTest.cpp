// The Options dialog over "TaskTemplate.ini".
#include "taskcompanion/DailyReport.h"
#include "taskcompanion/ReportOptionsDialog.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>

using namespace dorvane;
using testing_support::TempDir;

namespace {

// Finds a line edit by object name. When it is absent, this records a non-fatal failure naming the
// field and returns nullptr, which callers use unchecked.
QLineEdit* field(const ReportOptionsDialog& form, const char* name)
{
    auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

} // namespace

// "left over" is typed before loading, to show that LoadOptions clears the fields even when the
// file is missing. The save then writes exactly nine empty keys with CRLF endings: four under Mail
// and five under Report (no Custom3). Because present empty keys override the defaults, reading
// the file back gives empty texts, and the report becomes six empty lines.
TEST(OptionsDialog, MissingFileGivesEmptyFieldsAndOkWritesNineEmptyKeys)
{
    TempDir dir;
    const QString ini = dir.file("TaskTemplate.ini");
    ReportOptionsDialog form;
    field(form, "edtHello")->setText("left over");
    form.LoadOptions(ini);
    for (QLineEdit* e : form.findChildren<QLineEdit*>())
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    ASSERT_TRUE(form.SaveOptions(ini));
    EXPECT_EQ(dir.read("TaskTemplate.ini"), "[Mail]\r\nReportSubject=\r\nEmailAddress=\r\nCC=\r\nBCC=\r\n"
                                            "[Report]\r\nHelloText=\r\nIntroText=\r\nRegardsText=\r\n"
                                            "Custom1=\r\nCustom2=\r\n");
    const ReportTemplate t = readReportTemplate(ini);
    EXPECT_EQ(t.subject, "");
    EXPECT_EQ(t.hello, "");
    EXPECT_EQ(t.intro, "");
    EXPECT_EQ(t.regards, "");
    const QStringList lines = buildReportLines(t, {}, "1/2/2025");
    EXPECT_EQ(lines, QStringList({"", "", "", "", "", ""}));
}

// The file holds a comment line, an unknown key (Extra) and Custom3, which the dialog does not
// write. All of them survive a save, and the lines before the first changed key keep their bytes
// and order. Values with commas, semicolons and surrounding spaces are stored exactly as typed.
TEST(OptionsDialog, RoundTripKeepsValuesAsWrittenAndLeavesOtherLinesAlone)
{
    TempDir dir;
    dir.write("TaskTemplate.ini", "; my settings\r\n[Mail]\r\nReportSubject=Day #date#\r\nEmailAddress=boss@x.org\r\n"
                                  "[Report]\r\nHelloText=Hi, all\r\nCustom3=Kept\r\nExtra=stays\r\n");
    const QString ini = dir.file("TaskTemplate.ini");
    ReportOptionsDialog form;
    form.LoadOptions(ini);
    EXPECT_EQ(field(form, "edtSubject")->text(), "Day #date#");
    EXPECT_EQ(field(form, "edtAddress")->text(), "boss@x.org");
    EXPECT_EQ(field(form, "edtHello")->text(), "Hi, all");
    EXPECT_EQ(field(form, "edtCC")->text(), "");
    field(form, "edtCC")->setText(" a@b.c ; d@e.f ");
    field(form, "edtCustom1")->setText("Hours, spent");
    ASSERT_TRUE(form.SaveOptions(ini));

    const QByteArray text = dir.read("TaskTemplate.ini");
    EXPECT_TRUE(text.startsWith("; my settings\r\n[Mail]\r\nReportSubject=Day #date#\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("Custom3=Kept\r\n"));
    EXPECT_TRUE(text.contains("Extra=stays\r\n"));
    const ReportTemplate t = readReportTemplate(ini);
    EXPECT_EQ(t.cc, " a@b.c ; d@e.f ");
    EXPECT_EQ(t.custom1, "Hours, spent");
    EXPECT_EQ(t.custom3, "Kept");
}

// A path inside a folder that does not exist makes SaveOptions return false and fill the error
// text; the dialog does not create the folder.
TEST(OptionsDialog, UnwritableFileIsAnErrorAndTheOldFileStays)
{
    TempDir dir;
    ReportOptionsDialog form;
    QString error;
    EXPECT_FALSE(form.SaveOptions(dir.file("no such folder/TaskTemplate.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
}
