// What scripts see of the projects and tasks, in the four languages, on a real projects file.
#include "ScriptFixture.h"

#include <QFileInfo>
#include <QTreeWidget>

using namespace script_fixture;

namespace {

// Each case gives a name, the same script in paxPascal, paxBasic, paxC and paxJavaScript, and the
// log the test expects. SettersKeepTheirRanges sets Progress 11 and both priorities to 0, then
// expects "0 3 0 True". DeletingATaskWithChildrenAsksFirst expects "left: 2" when the confirmation
// is not given. FilesAndFoldersOfATask expects UserFolder to count as a folder, leaving FileCount
// 1, and Files[5] to be ignored. UnknownKeysAndReadOnlyProperties logs "-1 -1" for unknown
// identifiers, then fails on the EndDate assignment with the given error text.
const Case Cases[] = {
    {"SettersKeepTheirRanges",
     "var P: TSFProject; T: TSFTask; Pid, Tid: string;\nbegin\n  Pid := PM.AddProject('Scripted project');\n"
     "  P := PM.Projects.Items[PM.Projects.GetProjectIndex(Pid)];\n  Tid := P.AddTask('First');\n"
     "  T := P.Tasks.Items[P.Tasks.GetTaskIndex(Tid)];\n  T.Progress := 11; T.Priority := 0; P.Priority := 0;\n"
     "  Log.WriteLog(IntToStr(T.Progress) + ' ' + IntToStr(T.Priority) + ' ' + IntToStr(P.Priority) + ' ' +\n"
     "    BoolToStr(T.ParentID = Pid));\n  T.Progress := 7; T.Priority := 5;\n  PM.Save;\nend.",
     "Dim P, T, Pid, Tid\nPid = PM.AddProject(\"Scripted project\")\nSet P = PM.Projects.Items(PM.Projects.GetProjectIndex(Pid))\n"
     "Tid = P.AddTask(\"First\")\nSet T = P.Tasks.Items(P.Tasks.GetTaskIndex(Tid))\n"
     "T.Progress = 11 : T.Priority = 0 : P.Priority = 0\n"
     "Log.WriteLog T.Progress & \" \" & T.Priority & \" \" & P.Priority & \" \" & BoolToStr(T.ParentID = Pid)\n"
     "T.Progress = 7 : T.Priority = 5\nPM.Save",
     "string Pid = PM.AddProject(\"Scripted project\");\nTSFProject P = PM.Projects.Items[PM.Projects.GetProjectIndex(Pid)];\n"
     "string Tid = P.AddTask(\"First\");\nTSFTask T = P.Tasks.Items[P.Tasks.GetTaskIndex(Tid)];\n"
     "T.Progress = 11; T.Priority = 0; P.Priority = 0;\n"
     "Log.WriteLog(IntToStr(T.Progress) + \" \" + IntToStr(T.Priority) + \" \" + IntToStr(P.Priority) + \" \" +\n"
     "  BoolToStr(T.ParentID == Pid));\nT.Progress = 7; T.Priority = 5;\nPM.Save();",
     "var Pid = PM.AddProject(\"Scripted project\");\nvar P = PM.Projects.Items[PM.Projects.GetProjectIndex(Pid)];\n"
     "var Tid = P.AddTask(\"First\");\nvar T = P.Tasks.Items[P.Tasks.GetTaskIndex(Tid)];\n"
     "T.Progress = 11; T.Priority = 0; P.Priority = 0;\n"
     "Log.WriteLog(T.Progress + \" \" + T.Priority + \" \" + P.Priority + \" \" +\n"
     "  BoolToStr(T.ParentID == Pid));\nT.Progress = 7; T.Priority = 5;\nPM.Save();",
     "0 3 0 True"},
    {"VarAndDefaultParameters",
     "var P: TSFProject; Pid, T1, T2, Owner: string; Found: Boolean;\nbegin\n  Pid := PM.AddProject('Var project');\n"
     "  P := PM.Projects.Items[PM.Projects.GetProjectIndex(Pid)];\n  T1 := P.AddTask('parent');\n  T2 := P.AddTask('child', T1);\n"
     "  Found := PM.IsTask(T2, Owner);\n"
     "  Log.WriteLog(BoolToStr(Found) + ' ' + BoolToStr(Owner = Pid) + ' ' + IntToStr(P.Tasks.Count) + ' ' +\n"
     "    BoolToStr(P.Tasks.HasChild(T1)) + ' ' + BoolToStr(PM.IsTask(Pid, Owner)) + ' ' + BoolToStr(PM.IsProject(Pid)));\nend.",
     "Dim P, Pid, T1, T2, Owner, Found\nPid = PM.AddProject(\"Var project\")\n"
     "Set P = PM.Projects.Items(PM.Projects.GetProjectIndex(Pid))\nT1 = P.AddTask(\"parent\")\nT2 = P.AddTask(\"child\", T1)\n"
     "Owner = \"\"\nFound = PM.IsTask(T2, Owner)\n"
     "Log.WriteLog BoolToStr(Found) & \" \" & BoolToStr(Owner = Pid) & \" \" & P.Tasks.Count & \" \" & _\n"
     "  BoolToStr(P.Tasks.HasChild(T1)) & \" \" & BoolToStr(PM.IsTask(Pid, Owner)) & \" \" & BoolToStr(PM.IsProject(Pid))",
     "string Pid = PM.AddProject(\"Var project\");\nTSFProject P = PM.Projects.Items[PM.Projects.GetProjectIndex(Pid)];\n"
     "string T1 = P.AddTask(\"parent\");\nstring T2 = P.AddTask(\"child\", T1);\nstring Owner = \"\";\n"
     "bool Found = PM.IsTask(T2, Owner);\n"
     "Log.WriteLog(BoolToStr(Found) + \" \" + BoolToStr(Owner == Pid) + \" \" + IntToStr(P.Tasks.Count) + \" \" +\n"
     "  BoolToStr(P.Tasks.HasChild(T1)) + \" \" + BoolToStr(PM.IsTask(Pid, Owner)) + \" \" + BoolToStr(PM.IsProject(Pid)));",
     "var Pid = PM.AddProject(\"Var project\");\nvar P = PM.Projects.Items[PM.Projects.GetProjectIndex(Pid)];\n"
     "var T1 = P.AddTask(\"parent\");\nvar T2 = P.AddTask(\"child\", T1);\nvar Owner = \"\";\n"
     "var Found = PM.IsTask(T2, Owner);\n"
     "Log.WriteLog(BoolToStr(Found) + \" \" + BoolToStr(Owner == Pid) + \" \" + P.Tasks.Count + \" \" +\n"
     "  BoolToStr(P.Tasks.HasChild(T1)) + \" \" + BoolToStr(PM.IsTask(Pid, Owner)) + \" \" + BoolToStr(PM.IsProject(Pid)));",
     "True True 2 True False True"},
    {"UnknownKeysAndReadOnlyProperties",
     "var P: TSFProject;\nbegin\n  P := PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject('Refusals'))];\n"
     "  Log.WriteLog(IntToStr(P.Tasks.GetTaskIndex('nope')) + ' ' + IntToStr(PM.Projects.GetProjectIndex('nope')));\n"
     "  P.EndDate := Now;\nend.",
     "Dim P\nSet P = PM.Projects.Items(PM.Projects.GetProjectIndex(PM.AddProject(\"Refusals\")))\n"
     "Log.WriteLog P.Tasks.GetTaskIndex(\"nope\") & \" \" & PM.Projects.GetProjectIndex(\"nope\")\nP.EndDate = Now",
     "TSFProject P = PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject(\"Refusals\"))];\n"
     "Log.WriteLog(IntToStr(P.Tasks.GetTaskIndex(\"nope\")) + \" \" + IntToStr(PM.Projects.GetProjectIndex(\"nope\")));\n"
     "P.EndDate = Now();",
     "var P = PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject(\"Refusals\"))];\n"
     "Log.WriteLog(P.Tasks.GetTaskIndex(\"nope\") + \" \" + PM.Projects.GetProjectIndex(\"nope\"));\n"
     "P.EndDate = Now();",
     "-1 -1", 0, "read-only property 'EndDate'"},
    {"DeletingATaskWithChildrenAsksFirst",
     "var P: TSFProject; T1: string;\nbegin\n  P := PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject('Deleting'))];\n"
     "  T1 := P.AddTask('parent');\n  P.AddTask('child', T1);\n  P.DeleteTask(T1);\n"
     "  Log.WriteLog('left: ' + IntToStr(P.Tasks.Count));\nend.",
     "Dim P, T1\nSet P = PM.Projects.Items(PM.Projects.GetProjectIndex(PM.AddProject(\"Deleting\")))\n"
     "T1 = P.AddTask(\"parent\")\nP.AddTask \"child\", T1\nP.DeleteTask T1\nLog.WriteLog \"left: \" & P.Tasks.Count",
     "TSFProject P = PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject(\"Deleting\"))];\n"
     "string T1 = P.AddTask(\"parent\");\nP.AddTask(\"child\", T1);\nP.DeleteTask(T1);\n"
     "Log.WriteLog(\"left: \" + IntToStr(P.Tasks.Count));",
     "var P = PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject(\"Deleting\"))];\n"
     "var T1 = P.AddTask(\"parent\");\nP.AddTask(\"child\", T1);\nP.DeleteTask(T1);\n"
     "Log.WriteLog(\"left: \" + P.Tasks.Count);",
     "left: 2"},
    {"FilesAndFoldersOfATask",
     "var P: TSFProject; T: TSFTask;\nbegin\n  P := PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject('Files'))];\n"
     "  T := P.Tasks.Items[P.Tasks.GetTaskIndex(P.AddTask('with files'))];\n"
     "  T.AddFile('/x/a.txt', 'a'); T.AddFile(UserFolder, 'data');\n  T.Files[5] := 'ignored'; T.Files[0] := '/x/b.txt';\n"
     "  Log.WriteLog(IntToStr(T.FileCount) + ' ' + T.Files[0] + ' ' + IntToStr(T.GetFolderIndex(UserFolder)) + ' ' +\n"
     "    IntToStr(T.GetFolderIndex('/nope')) + ' ' + IntToStr(T.GetFileIndex('/x/b.txt')));\nend.",
     "Dim P, T\nSet P = PM.Projects.Items(PM.Projects.GetProjectIndex(PM.AddProject(\"Files\")))\n"
     "Set T = P.Tasks.Items(P.Tasks.GetTaskIndex(P.AddTask(\"with files\")))\n"
     "T.AddFile \"/x/a.txt\", \"a\" : T.AddFile UserFolder, \"data\"\nT.Files(5) = \"ignored\" : T.Files(0) = \"/x/b.txt\"\n"
     "Log.WriteLog T.FileCount & \" \" & T.Files(0) & \" \" & T.GetFolderIndex(UserFolder) & \" \" & _\n"
     "  T.GetFolderIndex(\"/nope\") & \" \" & T.GetFileIndex(\"/x/b.txt\")",
     "TSFProject P = PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject(\"Files\"))];\n"
     "TSFTask T = P.Tasks.Items[P.Tasks.GetTaskIndex(P.AddTask(\"with files\"))];\n"
     "T.AddFile(\"/x/a.txt\", \"a\"); T.AddFile(UserFolder, \"data\");\nT.Files[5] = \"ignored\"; T.Files[0] = \"/x/b.txt\";\n"
     "Log.WriteLog(IntToStr(T.FileCount) + \" \" + T.Files[0] + \" \" + IntToStr(T.GetFolderIndex(UserFolder)) + \" \" +\n"
     "  IntToStr(T.GetFolderIndex(\"/nope\")) + \" \" + IntToStr(T.GetFileIndex(\"/x/b.txt\")));",
     "var P = PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject(\"Files\"))];\n"
     "var T = P.Tasks.Items[P.Tasks.GetTaskIndex(P.AddTask(\"with files\"))];\n"
     "T.AddFile(\"/x/a.txt\", \"a\"); T.AddFile(UserFolder, \"data\");\nT.Files[5] = \"ignored\"; T.Files[0] = \"/x/b.txt\";\n"
     "Log.WriteLog(T.FileCount + \" \" + T.Files[0] + \" \" + T.GetFolderIndex(UserFolder) + \" \" +\n"
     "  T.GetFolderIndex(\"/nope\") + \" \" + T.GetFileIndex(\"/x/b.txt\"));",
     "1 /x/b.txt 0 -1 0"},
};

// The script fixture combined with a parameter that pairs one entry of Cases with a language
// index.
class ProjectBindings : public ScriptTest, public ::testing::WithParamInterface<CaseParam> {};

TEST_P(ProjectBindings, RunsInEachLanguage)
{
    // language runs from 0 to 3. It selects both the language name in kLanguages and the matching
    // source of the case.
    const auto& [c, language] = GetParam();
    const bool ok = run(QLatin1String(kLanguages[language]), QString::fromUtf8(sourceOf(c, language)));
    // The log is compared even for cases meant to fail, so the lines written before the failing
    // statement must match exactly. Lines are joined with '|'.
    EXPECT_EQ(logged().join(QLatin1Char('|')).toStdString(), std::string(c.logged)) << lastError().toStdString();
    // A case with error text must fail with exactly one error whose description contains that
    // text. Any other case must succeed.
    if (c.errorText) {
        EXPECT_FALSE(ok);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].description.contains(QLatin1String(c.errorText))) << lastError().toStdString();
    } else {
        EXPECT_TRUE(ok) << lastError().toStdString();
    }
}

// Combine crosses the five cases with the four languages, giving twenty test instances, each named
// by caseName.
INSTANTIATE_TEST_SUITE_P(All, ProjectBindings, ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Range(0, 4)),
                         caseName);

} // namespace

TEST_F(ScriptTest, ProjectsWrittenByAScriptReachTheFile)
{
    // This runs the Pascal script of SettersKeepTheirRanges, which ends with PM.Save, so its
    // changes must be in the projects file on disk.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"), QString::fromUtf8(Cases[0].pp))) << lastError().toStdString();
    const QByteArray xml = testing_support::readFile(pm->FileName());
    EXPECT_TRUE(xml.contains("Scripted project"));
    EXPECT_TRUE(xml.contains("First"));
    ASSERT_EQ(pm->Projects().Count(), 1);
    const TSFProject* p = pm->Projects().Items(0);
    // The project's priority of 0 was kept. The task shows 7 and 5, the values from the second
    // assignments made after logging.
    EXPECT_EQ(p->Priority(), 0);
    ASSERT_EQ(p->Tasks().Count(), 1);
    EXPECT_EQ(p->Tasks().Items(0)->Progress(), 7);
    EXPECT_EQ(p->Tasks().Items(0)->Priority(), 5);

    // A manager of the script's own reads the same file; it is gone after the run.
    ASSERT_TRUE(run(QStringLiteral("paxJavaScript"),
                    QStringLiteral("var m = TSFProjectManager.Create();\nm.FileName = PM.FileName;\nm.Load();\n"
                                   "Log.WriteLog(m.Projects.Count + \" \" + m.Projects.Items[0].ProjectName);")))
        << lastError().toStdString();
    EXPECT_EQ(logged().last(), QStringLiteral("1 Scripted project"));
    // The manager the script created is released when the run ends, so no script objects are left
    // over.
    EXPECT_EQ(scripting::ScriptObjects::count(), 0);
}

TEST_F(ScriptTest, DeletingAParentTaskWhenTheUserAgrees)
{
    // With the user agreeing, deleting the parent also removes its child, giving "left: 0" where
    // the unconfirmed case logged "left: 2".
    confirmAnswer = true;
    ASSERT_TRUE(run(QStringLiteral("paxBasic"), QString::fromUtf8(Cases[3].pb))) << lastError().toStdString();
    EXPECT_EQ(logged(), QStringList{QStringLiteral("left: 0")});
}

TEST_F(ScriptTest, ProjectEndDateTreeAndRoutines)
{
    QTreeWidget tasks;
    // Every line before T.Browse(nil) runs. The project's end date reads back as its task's later
    // end date. GoToByID finds the new task but not 'nope'. GetGUID is 32 characters long, and a
    // missing file's image index is -1.
    EXPECT_FALSE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var P: TSFProject; T: TSFTask; Tid: string; V: TTreeView;\nbegin\n"
                                   "  P := PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject('Dates'))];\n"
                                   "  P.StartDate := 45000;\n  Tid := P.AddTask('late');\n"
                                   "  T := P.Tasks.Items[P.Tasks.GetTaskIndex(Tid)];\n  T.EndDate := 45010.25;\n"
                                   "  Log.WriteLog(FloatToStr(P.EndDate));\n  P.Tasks.SortByPriority;\n  PM.Projects.SortByPriority;\n"
                                   "  V := TTreeView.Create(nil);\n  PM.LoadVTree(V);\n"
                                   "  Log.WriteLog(BoolToStr(GoToByID(Tid, V)) + ' ' + BoolToStr(GoToByID('nope', V)) + ' ' +\n"
                                   "    IntToStr(Length(uProject.GetGUID)) + ' ' + IntToStr(GetImageIndex('/no/such/file')));\n"
                                   "  T.Browse(nil);\nend.")))
        << "the last line fails";
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("45010.25"), QStringLiteral("True False 32 -1")}));
    ASSERT_EQ(errors.size(), 1u);
    // The only error comes from browsing into a nil list view.
    EXPECT_TRUE(errors[0].description.contains(QLatin1String("ListView is nil"))) << lastError().toStdString();
}

// Browse lists into a list view a script made; a tree is no list.
TEST_F(ScriptTest, BrowseTakesTheListsScriptsMake)
{
    // A TListView the script creates takes both a project's list and a task's list.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var P: TSFProject; L: TListView;\nbegin\n"
                                   "  P := PM.Projects.Items[PM.Projects.GetProjectIndex(PM.AddProject('Lists'))];\n"
                                   "  P.AddTask('one');\n  L := TListView.Create(nil);\n  P.Browse(L);\n"
                                   "  P.Tasks.Items[0].Browse(L);\n  Log.WriteLog('listed');\nend.")))
        << lastError().toStdString();
    EXPECT_EQ(logged(), QStringList{QStringLiteral("listed")});
    // Passing a tree view fails the run, so the log line after it never executes.
    EXPECT_FALSE(run(QStringLiteral("paxJavaScript"),
                     QStringLiteral("PM.Projects.Items[0].Browse(TTreeView.Create(null)); Log.WriteLog('tree');")));
    EXPECT_FALSE(logged().contains(QStringLiteral("tree")));
}
