// The projects file: its exact layout, round trips, the reader's tolerance and files that fail to load.
#include "ProjectsFixture.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/projects/ProjectsMerge.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>

using namespace projects_test;
using testing_support::TempDir;

namespace {

// Replaces every generated identifier by ID1, ID2... in the order they first appear.
QString numberIds(const QString& text)
{
    // Matches runs of 32 upper-case hex digits only; lower-case or shorter runs stay as they are.
    static const QRegularExpression guid(QStringLiteral("[0-9A-F]{32}"));
    QStringList seen;
    QString out = text;
    QRegularExpressionMatch m;
    int from = 0;
    // The search resumes just past each inserted name, because replacing 32 characters by a
    // shorter name moves every later position. Example: "A=<g> B=<h> C=<g>" with two distinct
    // identifiers g and h becomes "A=ID1 B=ID2 C=ID1".
    while ((m = guid.match(out, from)).hasMatch()) {
        if (!seen.contains(m.captured()))
            seen << m.captured();
        // indexOf gives the position where the identifier was first seen, so a repeated identifier
        // gets the same number each time.
        const QString name = QStringLiteral("ID%1").arg(seen.indexOf(m.captured()) + 1);
        out.replace(m.capturedStart(), m.capturedLength(), name);
        from = m.capturedStart() + name.size();
    }
    return out;
}

// A model with a bit of everything.
void buildRichModel(TSFProjectManager& pm, TSFContact& contact, const QString& folder)
{
    // The name mixes non-ASCII letters with & and <, so both the writer's escaping and its
    // encoding are exercised.
    const QString pid = pm.AddProject(QStringLiteral("Ünïcode & <Co>"));
    TSFProject* p = pm.Projects().at(0);
    // A CR LF pair, double quotes and a tab inside an attribute value must survive the round trip
    // unchanged.
    p->setDescription(QStringLiteral("line one\r\nline \"two\"\ttabbed"));
    // A negative priority checks that the sign is written and read back.
    p->setPriority(-4);
    p->setStartDate(QDateTime(QDate(2025, 1, 5), QTime(0, 0)));
    const QString t1 = p->AddTask(QStringLiteral("Plan"));
    // Passing t1 as the parent makes "Sub" a child of "Plan"; the EXPECT at the end confirms the
    // ParentID.
    const QString t2 = p->AddTask(QStringLiteral("Sub"), t1);
    // "Empty" gets no dates, folders or files, so the writer has to emit defaults for it.
    p->AddTask(QStringLiteral("Empty"));
    TSFTask* a = p->Tasks().at(0);
    a->setStartDate(QDateTime(QDate(2025, 1, 5), QTime(9, 30, 15)));
    // One second before midnight checks that seconds and a late hour are kept.
    a->setEndDate(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    a->setPriority(5);
    a->setProgress(10);
    a->setDescription(QStringLiteral("a\nb\n\n<c>"));
    a->setProjectID(pid);
    a->setAssignedTo(&contact);
    a->AddFolder(folder, QStringLiteral("Docs"));
    a->Folders().at(0)->Files().Add(QStringLiteral("/x/one.txt"));
    a->Folders().at(0)->Files().Add(QStringLiteral("/x/two.txt"));
    // The folder's ParentID is set by hand to a value that matches nothing, to show it is carried
    // through as plain text.
    a->Folders().at(0)->setParentID(QStringLiteral("carried"));
    a->AddFile(QStringLiteral("/home/ann/report.odt"), QString());
    // A file name with a space and a non-ASCII letter.
    a->AddFile(QStringLiteral("/home/ann/Zeichnung ä.png"), QString());
    TSFTask* b = p->Tasks().at(1);
    // A leap day, and an end one second after midnight that must not be taken for a date-only
    // value.
    b->setStartDate(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    b->setEndDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)));
    b->setPriority(1);
    b->setProgress(4);
    EXPECT_EQ(b->ParentID(), t1);
    (void)t2;
    // A second project with an empty name and no tasks.
    pm.AddProject(QString());
}

} // namespace

TEST(ProjectsFile, TheWriterLaysOutElementsAndAttributesInTheirOrder)
{
    // The fixed clock makes the dates the model fills in itself predictable; in the expected text
    // these are the task start and end dates and the project end date that were never set, one day
    // apart.
    FixedClock clock;
    TSFProjectManager pm;
    pm.AddProject("Home");
    TSFProject* p = pm.Projects().at(0);
    p->setStartDate(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    p->AddTask("Paint & fix");
    TSFTask* t = p->Tasks().at(0);
    t->setEndDate(QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
    t->setDescription("two\nlines");
    t->AddFolder("/srv/home", "Home folder");
    t->AddFile("/srv/plan.txt", "");
    // "Bare" is added under the first task, so its ParentID is ID2, while the top-level task
    // carries its project's ID, ID1, as ParentID.
    p->AddTask("Bare", p->Tasks().at(0)->ID());

    // After numberIds, ID1 is the project, ID2 and ID4 are the tasks and ID3 is the folder. A
    // midnight value is written as a date alone and any other value with a 12-hour time; & becomes
    // &amp;, a newline becomes &#10;, and elements without children close themselves.
    const QString expected = QStringLiteral(
        "<Projects>\n"
        "  <Project ID=\"ID1\" ProjectName=\"Home\" Priority=\"3\" StartDate=\"3/1/2025\" EndDate=\"6/15/2025 10:20:30 AM\" "
        "Description=\"\">\n"
        "    <Tasks>\n"
        "      <Task ID=\"ID2\" TaskName=\"Paint &amp; fix\" ProjectID=\"\" Priority=\"3\" Progress=\"0\" "
        "StartDate=\"6/14/2025 10:20:30 AM\" EndDate=\"3/7/2025\" Description=\"two&#10;lines\" AssignedTo=\"-1\" "
        "ParentID=\"ID1\">\n"
        "        <Folders>\n"
        "          <Folder ID=\"ID3\" Name=\"Home folder\" Path=\"/srv/home\" TaskID=\"ID2\" ParentID=\"\">\n"
        "            <Files/>\n"
        "          </Folder>\n"
        "        </Folders>\n"
        "        <Files>\n"
        "          <File FileName=\"/srv/plan.txt\"/>\n"
        "        </Files>\n"
        "      </Task>\n"
        "      <Task ID=\"ID4\" TaskName=\"Bare\" ProjectID=\"\" Priority=\"3\" Progress=\"0\" "
        "StartDate=\"6/14/2025 10:20:30 AM\" EndDate=\"6/15/2025 10:20:30 AM\" Description=\"\" AssignedTo=\"-1\" "
        "ParentID=\"ID2\">\n"
        "        <Folders/>\n"
        "        <Files/>\n"
        "      </Task>\n"
        "    </Tasks>\n"
        "  </Project>\n"
        "</Projects>\n");
    // Compared as std::string so that a mismatch prints both texts in full.
    EXPECT_EQ(numberIds(QString::fromUtf8(TSFProjectManager::toXml(pm.Projects()))).toStdString(),
              expected.toStdString());
    // An empty collection still writes the root element.
    EXPECT_EQ(TSFProjectManager::toXml(TSFProjectCollection()), "<Projects/>\n");
}

TEST(ProjectsFile, ARichModelComesBackWhole)
{
    FixedClock clock;
    TempDir dir;
    TSFContact contact;
    contact.setName("Ann");
    TSFProjectManager pm;
    buildRichModel(pm, contact, dir.path());
    pm.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(pm.Save());
    // The assigned contact is written by its name.
    EXPECT_TRUE(dir.read("Tasks.xml").contains("AssignedTo=\"Ann\""));

    // Loaded tasks take the image index set here. It is put back to 10 right after Load and before
    // any assertion can return, so later tests see 10 again.
    core::projects::setTaskImageIndex(1);
    TSFProjectManager back;
    back.setFileName(dir.file("Tasks.xml"));
    const core::Result<> loaded = back.Load();
    core::projects::setTaskImageIndex(10);
    ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
    // Two projects, counting the empty one that buildRichModel adds last.
    ASSERT_EQ(back.Projects().Count(), 2);
    // A model that has just been loaded has nothing to save.
    EXPECT_FALSE(back.hasUnsavedChanges());
    // The contact is written but not read back; everything else is equal.
    pm.Projects().at(0)->Tasks().at(0)->setAssignedTo(nullptr);
    // sameProjects compares the whole model, so the checks below only pin values that are easy to
    // lose: escapes, negative numbers, seconds and unusual file names.
    EXPECT_TRUE(core::projects::sameProjects(pm.Projects(), back.Projects()));
    const TSFProject* p = back.Projects().at(0);
    EXPECT_EQ(p->Priority(), -4);
    EXPECT_EQ(p->Description(), "line one\r\nline \"two\"\ttabbed");
    // The project's EndDate was never set, yet it reads back equal to task a's end.
    EXPECT_EQ(p->EndDate(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    const TSFTask* a = p->Tasks().at(0);
    EXPECT_EQ(a->Description(), "a\nb\n\n<c>");
    // This is the index set just before Load, not the one in force while saving.
    EXPECT_EQ(a->ImageIndex(), 1);
    EXPECT_EQ(a->Folders().at(0)->Files().lines(), QStringList({"/x/one.txt", "/x/two.txt"}));
    EXPECT_EQ(a->Folders().at(0)->ParentID(), "carried");
    EXPECT_EQ(a->fileList(), QStringList({"/home/ann/report.odt", "/home/ann/Zeichnung ä.png"}));
    EXPECT_EQ(p->Tasks().at(1)->StartDate(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(p->Tasks().at(1)->EndDate(), QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)));
    // The project with the empty name loads with no tasks.
    EXPECT_EQ(back.Projects().at(1)->Tasks().Count(), 0);
}

TEST(ProjectsFile, AnotherXmlReaderSeesTheAttributesInTheirOrder)
{
    const QString python = QStandardPaths::findExecutable("python3");
    // The test is skipped rather than failed where no python3 can be found.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is missing";
    TempDir dir;
    TSFContact contact;
    TSFProjectManager pm;
    buildRichModel(pm, contact, dir.path());
    // Written with toXml directly rather than Save, so no file name or save state is involved.
    dir.write("Tasks.xml", TSFProjectManager::toXml(pm.Projects()));
    QProcess py;
    // Python's ElementTree keeps attributes in document order. setdefault keeps only the first
    // element of each tag, and tags are printed sorted, so the output does not depend on how
    // elements are nested.
    py.start(python, {"-c",
                      "import sys, xml.etree.ElementTree as ET\n"
                      "seen = {}\n"
                      "for e in ET.parse(sys.argv[1]).iter():\n"
                      "    seen.setdefault(e.tag, ' '.join(e.attrib))\n"
                      "for tag in sorted(seen): print(tag + ':' + seen[tag])\n",
                      dir.file("Tasks.xml")});
    // Waits at most 30 seconds for the script.
    ASSERT_TRUE(py.waitForFinished(30000));
    // If Python fails, its stderr becomes the failure message.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Elements that only hold children have no attributes, hence nothing after "Files:",
    // "Folders:", "Projects:" and "Tasks:".
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).toStdString(),
              "File:FileName\n"
              "Files:\n"
              "Folder:ID Name Path TaskID ParentID\n"
              "Folders:\n"
              "Project:ID ProjectName Priority StartDate EndDate Description\n"
              "Projects:\n"
              "Task:ID TaskName ProjectID Priority Progress StartDate EndDate Description AssignedTo ParentID\n"
              "Tasks:\n");
}

TEST(ProjectsFile, CharactersAFileCannotHoldAreLeftOut)
{
    TSFProjectManager pm;
    // U+0007 is a control character that XML 1.0 does not allow.
    pm.AddProject(QStringLiteral("bell\x07 and nul"));
    // A lone high surrogate, 0xD800, has no valid encoding.
    pm.Projects().at(0)->setDescription(QString("x") + QChar(0xD800) + "y");
    TSFProjectCollection back;
    // Both characters must be dropped by the writer, or parseXml would reject the writer's own
    // output. The rest of each string stays, so "bell\x07 and nul" comes back as "bell and nul".
    const core::Result<> parsed = TSFProjectManager::parseXml(TSFProjectManager::toXml(pm.Projects()), back);
    ASSERT_TRUE(parsed) << parsed.error().message.toStdString();
    EXPECT_EQ(back.at(0)->ProjectName(), "bell and nul");
    EXPECT_EQ(back.at(0)->Description(), "xy");
}

// One reader case: name becomes the test's name suffix, xml is passed to parseXml, and check
// inspects the result.
struct ReaderCase {
    const char* name;
    const char* xml;
    std::function<void(const TSFProjectCollection&)> check;
};

class Reader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, ReadsWhatTheOriginalWrote)
{
    // Defaults that the reader fills in come from the fixed clock, so they can be compared with
    // kNow.
    FixedClock clock;
    TSFProjectCollection projects;
    const core::Result<> parsed = TSFProjectManager::parseXml(GetParam().xml, projects);
    ASSERT_TRUE(parsed) << parsed.error().message.toStdString();
    // check runs only after parsing succeeded, so it may index into the collection.
    GetParam().check(projects);
}

// Task attributes that these cases do not vary, joined into the XML by string-literal
// concatenation.
#define TASK_ATTRS "ProjectID=\"\" Description=\"\" AssignedTo=\"-1\" ParentID=\"P\""

INSTANTIATE_TEST_SUITE_P(
    Quirks, Reader,
    ::testing::Values(
        ReaderCase{"BadEndDateResetsBothDates",
                   "<Projects><Project ID=\"P\"><Tasks><Task ID=\"T\" StartDate=\"3/1/2025 8:00:00 AM\" "
                   "EndDate=\"not a date\" Priority=\"3\" Progress=\"0\" " TASK_ATTRS
                   "><Folders/><Files/></Task></Tasks></Project></Projects>",
                   [](const TSFProjectCollection& ps) {
                       // One bad date resets both dates even though the start date was valid on
                       // its own: the start becomes now and the end one day later.
                       const TSFTask* task = ps.at(0)->Tasks().at(0);
                       EXPECT_EQ(task->StartDate(), kNow);
                       EXPECT_EQ(task->EndDate(), kNow.addDays(1));
                   }},
        ReaderCase{"NumbersAreKeptAsWritten",
                   "<Projects><Project ID=\"P\" Priority=\"77\"><Tasks><Task ID=\"T\" Priority=\"9\" Progress=\"12\" "
                   "StartDate=\"3/1/2025\" EndDate=\"3/2/2025\" " TASK_ATTRS
                   "><Folders/><Files/></Task></Tasks></Project></Projects>",
                   [](const TSFProjectCollection& ps) {
                       // Values such as 77 and 12 come back unchanged; nothing is clamped.
                       EXPECT_EQ(ps.at(0)->Priority(), 77);
                       EXPECT_EQ(ps.at(0)->Tasks().at(0)->Priority(), 9);
                       EXPECT_EQ(ps.at(0)->Tasks().at(0)->Progress(), 12);
                   }},
        ReaderCase{"ARootChildThatIsNoProjectBecomesAnEmptyProject",
                   "<Projects><Thing ID=\"P\" ProjectName=\"n\" Priority=\"1\"><Tasks/></Thing></Projects>",
                   [](const TSFProjectCollection& ps) {
                       // The element is not named Project, so none of its attributes are read. The
                       // result has a fresh 32-character ID, an empty name, priority 3 and the
                       // clock's time.
                       ASSERT_EQ(ps.Count(), 1);
                       EXPECT_EQ(ps.at(0)->ID().size(), 32);
                       EXPECT_TRUE(ps.at(0)->ProjectName().isEmpty());
                       EXPECT_EQ(ps.at(0)->Priority(), 3);
                       EXPECT_EQ(ps.at(0)->StartDate(), kNow);
                   }},
        ReaderCase{"TasksOnlyFromAFirstChildNamedTasks",
                   "<Projects><Project ID=\"P\"><Notes/><Tasks><Task ID=\"T\"/></Tasks></Project></Projects>",
                   [](const TSFProjectCollection& ps) { EXPECT_EQ(ps.at(0)->Tasks().Count(), 0); }},
        ReaderCase{"FilesBeforeFolders",
                   "<Projects><Project ID=\"P\"><Tasks><Task ID=\"T\"><Files><File FileName=\"/a\"/></Files>"
                   "<Folders><Folder ID=\"F\" Name=\"n\" Path=\"/p\"><Files><File FileName=\"/p/q\"/></Files>"
                   "</Folder></Folders></Task></Tasks></Project></Projects>",
                   [](const TSFProjectCollection& ps) {
                       // Files comes before Folders here, the reverse of the writer's order, and
                       // both are still read.
                       const TSFTask* task = ps.at(0)->Tasks().at(0);
                       EXPECT_EQ(task->fileList(), QStringList{"/a"});
                       ASSERT_EQ(task->Folders().Count(), 1);
                       EXPECT_EQ(task->Folders().at(0)->Path(), "/p");
                       EXPECT_EQ(task->Folders().at(0)->Files().lines(), QStringList{"/p/q"});
                   }},
        ReaderCase{"ATaskWithOneChildReadsThatChild",
                   "<Projects><Project ID=\"P\"><Tasks><Task ID=\"T\"><Folders><Folder ID=\"F\"/></Folders></Task>"
                   "<Task ID=\"U\"><Files><File FileName=\"/f\"/></Files></Task></Tasks></Project></Projects>",
                   [](const TSFProjectCollection& ps) {
                       // One task has only Folders and the other only Files; each keeps what it
                       // has and gains nothing else.
                       EXPECT_EQ(ps.at(0)->Tasks().at(0)->Folders().Count(), 1);
                       EXPECT_EQ(ps.at(0)->Tasks().at(0)->FileCount(), 0);
                       EXPECT_EQ(ps.at(0)->Tasks().at(1)->Folders().Count(), 0);
                       EXPECT_EQ(ps.at(0)->Tasks().at(1)->fileList(), QStringList{"/f"});
                   }},
        ReaderCase{"MissingAttributesKeepTheDefaults",
                   "<Projects><Project StartDate=\"yesterday\"><Tasks><Task/></Tasks></Project></Projects>",
                   [](const TSFProjectCollection& ps) {
                       // With no ID, a new 32-character one is generated; "yesterday" is not a
                       // date, so StartDate stays at the clock's time.
                       EXPECT_EQ(ps.at(0)->ID().size(), 32);
                       EXPECT_EQ(ps.at(0)->StartDate(), kNow);
                       const TSFTask* task = ps.at(0)->Tasks().at(0);
                       EXPECT_EQ(task->ID().size(), 32);
                       // A task with no attributes gets priority 3, an end one day after now and
                       // no parent.
                       EXPECT_EQ(task->Priority(), 3);
                       EXPECT_EQ(task->EndDate(), kNow.addDays(1));
                       EXPECT_TRUE(task->ParentID().isEmpty());
                   }},
        ReaderCase{"WindowsFormsAndIsoDatesAreRead",
                   "<?xml version=\"1.0\"?>\r\n<Projects>\r\n<Project ID=\"P\" StartDate=\"2025-03-01T08:00:00\">"
                   "<Tasks><Task ID=\"T\" StartDate=\"3/1/25\" EndDate=\"3/2/2025 5:06:07 PM\"/></Tasks>"
                   "</Project></Projects>",
                   [](const TSFProjectCollection& ps) {
                       // The ISO form with a T is read as well as the month/day/year form.
                       EXPECT_EQ(ps.at(0)->StartDate(), QDateTime(QDate(2025, 3, 1), QTime(8, 0)));
                       // The two-digit year 25 is read as 2025, and a date without a time is read
                       // as midnight.
                       EXPECT_EQ(ps.at(0)->Tasks().at(0)->StartDate(), QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
                       // 5:06:07 PM is read as 17:06:07.
                       EXPECT_EQ(ps.at(0)->Tasks().at(0)->EndDate(), QDateTime(QDate(2025, 3, 2), QTime(17, 6, 7)));
                   }}),
    [](const ::testing::TestParamInfo<ReaderCase>& test) { return std::string(test.param.name); });

struct BadCase {
    const char* name;
    const char* xml;
    // The message after the file's path and ": "; for what the XML parser itself finds, its
    // position ("line L, column C: ") and then the parser's own words.
    const char* message;
    // When whole is false, only the start of the message is compared, which leaves room for the
    // parser's own wording and column.
    bool whole; // the message is all of it
};

class BadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFile, FailsWithTheLineAndLeavesTheModelAsItWas)
{
    TempDir dir;
    dir.write("Tasks.xml", GetParam().xml);
    TSFProjectManager pm;
    // The model already holds one project, so the test can show that a failed load replaces
    // nothing.
    pm.AddProject("kept");
    pm.setFileName(dir.file("Tasks.xml"));
    const core::Result<> loaded = pm.Load();
    ASSERT_FALSE(loaded);
    const QString error = loaded.error().message;
    // The error's detail repeats its message word for word.
    EXPECT_EQ(loaded.error().detail, error);
    // The path appears with native separators, that is backslashes on Windows.
    const QString expected = QDir::toNativeSeparators(dir.file("Tasks.xml")) + ": " + GetParam().message;
    if (GetParam().whole)
        EXPECT_EQ(error, expected);
    else
        EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
    ASSERT_EQ(pm.Projects().Count(), 1);
    EXPECT_EQ(pm.Projects().at(0)->ProjectName(), "kept");
    // loadFailed stays set after the failure; the truncated-file test below shows it cleared by
    // the first Save that has changes.
    EXPECT_TRUE(pm.loadFailed());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadFile,
    ::testing::Values(BadCase{"NotXml", "this is not xml", "line 1, column 1: ", false},
                      BadCase{"Empty", "", "line 1, column 0: Premature end of document.", true},
                      BadCase{"PriorityNotANumber",
                              "<Projects>\n<Project ID=\"P\">\n<Tasks>\n<Task ID=\"T\" Priority=\"high\"/>\n"
                              "</Tasks></Project></Projects>",
                              "line 4: the Priority \"high\" of Task is not an integer", true},
                      BadCase{"ProgressNotANumber",
                              "<Projects>\n<Project ID=\"P\">\n<Tasks>\n<Task ID=\"T\" Progress=\"\"/>\n"
                              "</Tasks></Project></Projects>",
                              "line 4: the Progress \"\" of Task is not an integer", true},
                      BadCase{"ProjectPriorityNotANumber", "<Projects><Project ID=\"P\" Priority=\"1.5\"/></Projects>",
                              "line 1: the Priority \"1.5\" of Project is not an integer", true},
                      BadCase{"FileWithoutName",
                              "<Projects>\n<Project ID=\"P\"><Tasks><Task ID=\"T\"><Folders/><Files>\n<File/>"
                              "</Files></Task></Tasks></Project></Projects>",
                              "line 3: a File element has no FileName", true},
                      BadCase{"FolderFileWithoutName",
                              "<Projects>\n<Project ID=\"P\"><Tasks><Task ID=\"T\"><Folders>\n<Folder ID=\"F\">"
                              "<Files>\n\n<File Name=\"x\"/></Files></Folder></Folders></Task></Tasks></Project></Projects>",
                              "line 5: a File element has no FileName", true},
                      BadCase{"Truncated", "<Projects>\n  <Project ID=\"P\" ProjectName=\"x\">\n    <Tas", "line 3, column ",
                              false}),
    [](const ::testing::TestParamInfo<BadCase>& test) { return std::string(test.param.name); });

TEST(ProjectsFile, ALoadErrorGoesToTheLog)
{
    TempDir dir;
    // The log goes under the program folder, so the folder is pointed at the temp dir here and
    // restored afterwards.
    const QString oldFolder = core::programFolder();
    core::setProgramFolder(dir.path());
    core::startCore();
    dir.write("Tasks.xml", "<Projects><Project Priority=\"x\"/></Projects>");
    TSFProjectManager pm;
    pm.setFileName(dir.file("Tasks.xml"));
    EXPECT_FALSE(pm.Load());
    // The log is read before finishCore, so the message must already be on disk at that point.
    const QString log = QString::fromUtf8(dir.read("Vardelle.log"));
    core::finishCore();
    core::setProgramFolder(oldFolder);
    // The logged line carries the path and the line number of the failure.
    EXPECT_TRUE(log.contains(QDir::toNativeSeparators(dir.file("Tasks.xml")) + ": line 1")) << log.toStdString();
}

TEST(ProjectsFile, AMissingFileLeavesTheModelAlone)
{
    TempDir dir;
    TSFProjectManager pm;
    pm.AddProject("mine");
    pm.setFileName(dir.file("Tasks.xml"));
    // A file that does not exist counts as a successful load, and the projects already in the
    // model stay.
    EXPECT_TRUE(pm.Load());
    EXPECT_EQ(pm.Projects().Count(), 1);
}

TEST(ProjectsFile, NothingIsWrittenWhenNothingChanged)
{
    TempDir dir;
    const QByteArray original = testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/three-tasks.xml");
    dir.write("Tasks.xml", original);
    TSFProjectManager pm;
    pm.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(pm.Load());
    EXPECT_FALSE(pm.hasUnsavedChanges());
    EXPECT_TRUE(pm.Save());
    // With no change, saving leaves the file exactly as it was, byte for byte.
    EXPECT_EQ(dir.read("Tasks.xml"), original);

    // Changing one value is enough to mark the model as unsaved.
    pm.Projects().at(0)->Tasks().at(0)->setProgress(5);
    EXPECT_TRUE(pm.hasUnsavedChanges());
    ASSERT_TRUE(pm.Save());
    EXPECT_FALSE(pm.hasUnsavedChanges());
    EXPECT_NE(dir.read("Tasks.xml"), original);
    // No backup or temporary file is left next to the saved one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tasks.xml"});
}

TEST(ProjectsFile, ATruncatedFileIsKeptAndCopiedAsideBeforeTheFirstWrite)
{
    TempDir dir;
    const QByteArray truncated = testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/truncated.xml");
    ASSERT_FALSE(truncated.isEmpty());
    dir.write("Tasks.xml", truncated);

    {
        // A run that changes nothing leaves the file as it is.
        TSFProjectManager pm;
        pm.setFileName(dir.file("Tasks.xml"));
        EXPECT_FALSE(pm.Load());
        EXPECT_EQ(pm.Projects().Count(), 0);
        // Save succeeds but writes nothing, because nothing changed.
        EXPECT_TRUE(pm.Save());
    }
    EXPECT_EQ(dir.read("Tasks.xml"), truncated);
    // No copy of the unreadable file is made either.
    EXPECT_FALSE(dir.exists("Tasks.xml.bad"));

    TSFProjectManager pm;
    pm.setFileName(dir.file("Tasks.xml"));
    EXPECT_FALSE(pm.Load());
    pm.AddProject("new");
    // The first write after a failed load copies the old bytes to Tasks.xml.bad and then writes
    // the new model. That model holds only "new", because the unreadable projects are never merged
    // in.
    ASSERT_TRUE(pm.Save());
    EXPECT_EQ(dir.read("Tasks.xml.bad"), truncated);
    // That write also clears the failed-load state.
    EXPECT_FALSE(pm.loadFailed());
    TSFProjectManager back;
    back.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(back.Load());
    ASSERT_EQ(back.Projects().Count(), 1);
    EXPECT_EQ(back.Projects().at(0)->ProjectName(), "new");

    // Later writes replace this program's own file: no second copy.
    pm.AddProject("newer");
    ASSERT_TRUE(pm.Save());
    // The .bad copy is untouched, and no numbered second copy appears.
    EXPECT_EQ(dir.read("Tasks.xml.bad"), truncated);
    EXPECT_FALSE(dir.exists("Tasks.xml.bad.1"));
}

TEST(ProjectsFile, NothingIsWrittenWhereThereIsNoFolderOrTheDriveIsGone)
{
    TempDir dir;
    TSFProjectManager pm;
    pm.AddProject("x");
    pm.setFileName(dir.file("Notes/Tasks.xml"));
    const core::Result<> saved = pm.Save();
    ASSERT_FALSE(saved);
    // Saving into a folder that does not exist fails with a message, and the folder is not
    // created.
    EXPECT_TRUE(saved.error().message.contains("does not exist")) << saved.error().message.toStdString();
    EXPECT_FALSE(dir.exists("Notes"));

    pm.setFileName(dir.file("Tasks.xml"));
    // While the global CloseWithoutSaving is set, Save reports failure and writes nothing. It is
    // reset at once so that the next Save, and later tests, write normally.
    CloseWithoutSaving = true;
    EXPECT_FALSE(pm.Save());
    CloseWithoutSaving = false;
    EXPECT_FALSE(dir.exists("Tasks.xml"));
    EXPECT_TRUE(pm.Save());
    EXPECT_TRUE(dir.exists("Tasks.xml"));
}
