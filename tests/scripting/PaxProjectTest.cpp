// Script projects: units in several languages, missing units, titles, damaged files, and what project scripts see.
#include "ScriptFixture.h"

#include "core/Error.h"
#include "platform/prompts/Prompts.h"
#include "scripting/PaxProject.h"

#include <QDir>
#include <QFile>

using namespace script_fixture;
using scripting::RunPaxProject;
using scripting::TpaxProject;

namespace {

// A ".pax" file with its main program (line breaks written as character references) and its units.
QByteArray paxFile(const char* title, const char* language, const QString& text, const QByteArray& units)
{
    // The text is HTML-escaped so that quotes and angle brackets in a script cannot end the Text
    // attribute early. Each "\n" then becomes "&#13;&#10;", a CR LF written as character
    // references, which is why a loaded Text of "begin\nend." reads back as "begin\r\nend.".
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("\n"), QLatin1String("&#13;&#10;"));
    QByteArray out = "<?xml version=\"1.0\"?>\n<Project>\n";
    // A null title leaves the ProjectInfo element out entirely, while an empty string writes it
    // with Title="". WithoutATitleTheTitleIsTheFileName runs both cases.
    if (title)
        out += "  <ProjectInfo Info=\"about\" Title=\"" + QByteArray(title) + "\" Author=\"me\"/>\n";
    // An element the loader has to pass over without failing.
    out += "  <Other Thing=\"ignored\"/>\n";
    // Each unit is an element named by its file name, with an optional Language attribute. The
    // caller supplies these as ready-made XML, including the leading indent and trailing newline.
    out += "  <Units>\n" + units + "  </Units>\n";
    // The form entries are named by file name like the units are.
    // TheProjectIsReadWithItsUnitsAndForms expects FormCount 2, and Form(1)->FileName to be
    // "Form2.pfm".
    out += "  <Forms><Form1.pfm Unit=\"greet\"/><Form2.pfm Unit=\"shout\"/></Forms>\n";
    // The language is written unescaped. AnUnknownLanguageFailsForTheCaller relies on it reaching
    // the engine exactly as given.
    out += "  <paxProgram Language=\"" + QByteArray(language) + "\" Text=\"" + escaped.toUtf8() + "\"/>\n";
    out += "</Project>\n";
    return out;
}

} // namespace

class PaxProjectTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The current folder and the application title are saved before any run, because
        // RunPaxProject leaves both set to the project's. TearDown puts them back so later tests
        // start clean.
        m_oldCurrent = QDir::currentPath();
        m_oldTitle = scripting::applicationTitle();
        // In unattended mode the boxes a run raises are collected instead of waiting for a user.
        // shown() reads them back through takeAsked.
        prompts::Prompts::setUnattended(true);
        // There is one unit per language: paxBasic in .pb, paxJavaScript in .js and paxC in .pc.
        // Twice returns its argument doubled, so the 'main' passed by kMain reaches Shout as
        // 'mainmain'.
        folder = m_dir.file(QStringLiteral("Scripts/demo"));
        testing_support::writeFile(folder + QStringLiteral("/greet.pb"),
                                   "Sub Greet(L, From)\r\n  L.WriteLog \"hello from basic, called by \" & From\r\nEnd Sub\r\n");
        testing_support::writeFile(folder + QStringLiteral("/shout.js"),
                                   "function Shout(L, from) { L.WriteLog(\"HELLO FROM JS, CALLED BY \" + from); }\n");
        testing_support::writeFile(folder + QStringLiteral("/twice.pc"),
                                   "string Twice(string s) {\n  return s + s;\n}\n");
    }
    void TearDown() override
    {
        // Unattended prompts are reset and the saved title and folder restored before the base
        // fixture tears down, mirroring the order SetUp used.
        prompts::Prompts::reset();
        scripting::setApplicationTitle(m_oldTitle);
        QDir::setCurrent(m_oldCurrent);
        ScriptTest::TearDown();
    }
    QString writeProject(const QByteArray& content)
    {
        // Every test writes to the same demo.pax, so the main program's module is always named
        // "demo".
        const QString file = folder + QStringLiteral("/demo.pax");
        testing_support::writeFile(file, content);
        return file;
    }
    QStringList projectLog() const
    {
        QStringList out;
        // kMain's TLog writes to this file. Its lines are separated by CR LF, and the split skips
        // empty pieces, so a trailing separator adds no entry.
        const QString text = QString::fromUtf8(testing_support::readFile(UserFolder + QStringLiteral("/pax-demo.log")));
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QLatin1String("\t ")) + 2);
        return out;
    }

    // The texts of the boxes shown, less their titles.
    static QStringList shown()
    {
        QStringList out;
        for (const QString& asked : prompts::Prompts::takeAsked())
            out << asked.section(QStringLiteral(": "), 1);
        return out;
    }

    QString folder, m_oldCurrent, m_oldTitle;
};

// A Pascal main program that calls the Basic Greet, the C Twice and the JavaScript Shout, so one
// run crosses all four languages. It writes two log lines through a TLog it creates and frees
// itself.
static const char* const kMain = "var L: TLog;\n"
                                 "begin\n"
                                 "  L := TLog.Create;\n"
                                 "  L.FileName := UserFolder + '/pax-demo.log';\n"
                                 "  Greet(L, 'main');\n"
                                 "  Shout(L, Twice('main'));\n"
                                 "  L.Free;\n"
                                 "end.";

TEST(ExtractFileNameNoExt, DropsTheFolderAndTheLastExtension)
{
    // ".pax" yields an empty name, because the whole name is the extension. "x." yields "x".
    // "/s.d/file" shows that a dot in a folder name is not taken for an extension.
    const std::pair<const char*, const char*> rows[] = {
        {"/home/u/Scripts/demo.pax", "demo"}, {"a.b.c", "a.b"}, {"readme", "readme"}, {".pax", ""}, {"x.", "x"},
        {"/s.d/file", "file"},
    };
    for (const auto& [name, result] : rows)
        EXPECT_EQ(scripting::ExtractFileNameNoExt(QString::fromUtf8(name)), QString::fromUtf8(result)) << name;
}

TEST_F(PaxProjectTest, UnitsInFourLanguagesRunTogetherAndAMissingUnitIsLeftOut)
{
    // missing.pc sits between real units. The run is expected to show one box naming it by its
    // full path, and still load and call the other three.
    const QString file = writeProject(paxFile("Mixed demo", "paxPascal", QString::fromUtf8(kMain),
                                              "    <greet.pb Language=\"paxBasic\"/>\n"
                                              "    <missing.pc Language=\"paxC\"/>\n"
                                              "    <shout.js Language=\"paxJavaScript\"/>\n"
                                              "    <twice.pc Language=\"paxC\"/>\n"));
    // The project is given by a relative path that resolves against m_dir. After the run, the
    // current folder is the project's own absolute folder.
    QDir::setCurrent(m_dir.path());
    RunPaxProject(QStringLiteral("Scripts/demo/demo.pax"), host.get());
    EXPECT_TRUE(errors.empty()) << lastError().toStdString();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("File '") + folder + QStringLiteral("/missing.pc' not found.")});
    EXPECT_EQ(projectLog(), (QStringList{QStringLiteral("hello from basic, called by main"),
                                         QStringLiteral("HELLO FROM JS, CALLED BY mainmain")}));
    // The title and the current folder stay the project's.
    EXPECT_EQ(scripting::applicationTitle(), QStringLiteral("Mixed demo"));
    EXPECT_EQ(QDir::currentPath(), QFileInfo(file).absolutePath());
    // The main window's scripter is untouched.
    EXPECT_TRUE(host->scripter().modules().isEmpty());
}

TEST_F(PaxProjectTest, TheProjectIsReadWithItsUnitsAndForms)
{
    // The second unit has no Language attribute, which tests how a missing attribute is read.
    const QString file = writeProject(paxFile("T", "paxPascal", QStringLiteral("begin\nend."),
                                              "    <greet.pb Language=\"paxBasic\"/>\n"
                                              "    <shout.js/>\n"));
    // A scripter of the test's own with every language registered keeps this run apart from the
    // host's scripter.
    script::Scripter scripter;
    scripter.registerAllLanguages();
    TpaxProject project(file);
    project.setScripter(&scripter);
    ASSERT_TRUE(project.LoadProject(file));
    EXPECT_EQ(project.Info, QStringLiteral("about"));
    EXPECT_EQ(project.Author, QStringLiteral("me"));
    EXPECT_EQ(project.Text, QStringLiteral("begin\r\nend."));
    ASSERT_EQ(project.UnitCount(), 2);
    EXPECT_EQ(project.Unit(0)->FileName, QStringLiteral("greet.pb"));
    // greet.pb was written as three CR LF-ended lines, so three Lines were read.
    EXPECT_EQ(project.Unit(0)->Lines.size(), 3);
    EXPECT_EQ(project.Unit(1)->Language, QString()); // a missing attribute reads as empty
    // Indices on either side of 0..UnitCount()-1 both give nullptr rather than failing.
    EXPECT_EQ(project.Unit(2), nullptr);
    EXPECT_EQ(project.Unit(-1), nullptr);
    EXPECT_EQ(project.FormCount(), 2);
    EXPECT_EQ(project.Form(1)->FileName, QStringLiteral("Form2.pfm"));

    // Units run as they were read, also when their files went away since.
    QFile::remove(folder + QStringLiteral("/greet.pb"));
    // The language is filled in by hand, because the missing attribute loaded as empty.
    project.Unit(1)->Language = QStringLiteral("paxJavaScript");
    EXPECT_TRUE(project.RunProject()) << scripter.error().toString().toStdString();
    // Modules take their file names without extensions, with the main program's module, named
    // after the project file, first.
    EXPECT_EQ(scripter.modules(), (QStringList{QStringLiteral("demo"), QStringLiteral("greet"), QStringLiteral("shout")}));
    project.ClearItems();
    EXPECT_EQ(project.UnitCount(), 0);
    EXPECT_EQ(project.FormCount(), 0);
}

TEST_F(PaxProjectTest, WithoutATitleTheTitleIsTheFileName)
{
    // Both the null title (no ProjectInfo element) and the empty Title fall back to the file name
    // with its extension, "demo.pax".
    for (const char* title : {static_cast<const char*>(nullptr), ""}) {
        // The title is reset on each pass, so the second pass cannot just see the value the first
        // one left.
        scripting::setApplicationTitle(QStringLiteral("Vardelle"));
        const QString file = writeProject(paxFile(title, "paxJavaScript", QStringLiteral("var x = 1;"), ""));
        RunPaxProject(file, host.get());
        EXPECT_EQ(scripting::applicationTitle(), QStringLiteral("demo.pax"));
        EXPECT_TRUE(errors.empty()) << lastError().toStdString();
    }
}

TEST_F(PaxProjectTest, ADamagedProjectFileSaysSoAndRunsNothing)
{
    // The paxProgram element is never closed, so the XML cannot be parsed.
    const QString file = writeProject("<?xml version=\"1.0\"?>\n<Project>\n  <paxProgram Language=\"paxPascal\"\n");
    RunPaxProject(file, host.get());
    // Exactly one box is shown. It opens with a fixed sentence and names the file and the position
    // where parsing failed.
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Selected file is not pax project."))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("demo.pax, line "))) << texts[0].toStdString();
    // No script errors and an unchanged title show that nothing ran.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(scripting::applicationTitle(), m_oldTitle);

    // A file that is not there is an error of its own.
    try {
        // A file that does not exist throws core::Error to the caller instead of showing a box.
        RunPaxProject(folder + QStringLiteral("/nothing.pax"), host.get());
        ADD_FAILURE() << "no error";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nothing.pax"))) << e.message().toStdString();
    }
}

TEST_F(PaxProjectTest, AnUnknownLanguageFailsForTheCaller)
{
    // "JavaScript" lacks the "pax" prefix. The engine throws EngineError out of RunPaxProject, and
    // nothing reaches the script error list.
    const QString file = writeProject(paxFile("T", "JavaScript", QStringLiteral("var x = 1;"), ""));
    try {
        RunPaxProject(file, host.get());
        ADD_FAILURE() << "no error";
    } catch (const script::EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unregistered language JavaScript"));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PaxProjectTest, ProjectScriptsDoNotSeeTheMainWindowsObjects)
{
    const QString file = writeProject(paxFile("T", "paxPascal", QStringLiteral("begin Log.WriteLog('x'); end."), ""));
    const int before = Log->Count();
    RunPaxProject(file, host.get());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].module, QStringLiteral("demo"));
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(Log->Count(), before);

    // An error in a unit names the unit and its line.
    errors.clear();
    testing_support::writeFile(folder + QStringLiteral("/bad.js"), "function f() {\n  return ;;\n  x = ;\n}\n");
    writeProject(paxFile("T", "paxPascal", QStringLiteral("begin\nend."), "    <bad.js Language=\"paxJavaScript\"/>\n"));
    // writeProject rewrites the same demo.pax, so the path from the first project still points at
    // the new content.
    RunPaxProject(file, host.get());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].module, QStringLiteral("bad"));
    EXPECT_EQ(errors[0].line, 3);

    // TerminateScript ends the project's run quietly.
    errors.clear();
    // TerminateScript is placed just before the Shout call. Only Greet's line is logged, and no
    // error is reported.
    writeProject(paxFile("T", "paxPascal", QString::fromUtf8(kMain).replace(QLatin1String("  Shout("), QLatin1String("  TerminateScript;\n  Shout(")),
                         "    <greet.pb Language=\"paxBasic\"/>\n    <shout.js Language=\"paxJavaScript\"/>\n"
                         "    <twice.pc Language=\"paxC\"/>\n"));
    RunPaxProject(file, host.get());
    EXPECT_TRUE(errors.empty()) << lastError().toStdString();
    EXPECT_EQ(projectLog(), QStringList{QStringLiteral("hello from basic, called by main")});
}
