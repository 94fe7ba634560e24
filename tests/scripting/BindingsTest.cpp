// What scripts see of the notebook, notes, reminders and the log, in the four languages, on a real notebook.
#include "ScriptFixture.h"

#include "core/crypto/StringCipher.h"
#include "platform/script/Registry.h"
#include "scripting/Bindings.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileInfo>

using namespace script_fixture;

namespace {

// Each case gives a name, one script per language in the order sourceOf reads them, and the lines
// Log should hold joined by '|'. A case with an error text must also fail with exactly one run
// error that contains it. For example, AddNoteAndChangeItsCaption expects "Scripted x 32 0": the
// caption with " x" added, an ID of 32 characters, and parent "0". ReadOnlyPropertyIsRefused
// expects only "before 0", because the run stops at the assignment to ID. In RoutinesOfBoth…, %U
// and %K stand for the user folder and the string key, filled in by the test before it compares.
const Case Cases[] = {
    {"AddNoteAndChangeItsCaption",
     "var N: TNote;\nbegin\n  N := NoteBook.Add('Scripted', '0');\n  N.Caption := N.Caption + ' x';\n"
     "  Log.WriteLog(TNote__GetCaption(N) + ' ' + IntToStr(Length(N.ID)) + ' ' + N.ParentID);\nend.",
     "Dim N\nSet N = NoteBook.Add(\"Scripted\", \"0\")\nN.Caption = N.Caption & \" x\"\n"
     "Log.WriteLog TNote__GetCaption(N) & \" \" & Length(N.ID) & \" \" & N.ParentID",
     "TNote N = NoteBook.Add(\"Scripted\", \"0\");\nN.Caption = N.Caption + \" x\";\n"
     "Log.WriteLog(TNote__GetCaption(N) + \" \" + IntToStr(Length(N.ID)) + \" \" + N.ParentID);",
     "var N = NoteBook.Add(\"Scripted\", \"0\");\nN.Caption = N.Caption + \" x\";\n"
     "Log.WriteLog(TNote__GetCaption(N) + \" \" + N.ID.length + \" \" + N.ParentID);",
     "Scripted x 32 0"},
    {"WalkTheNotesWithCountAndItems",
     "var I: Integer;\nbegin\n  for I := 0 to NoteBook.NoteCollection.Count - 1 do\n"
     "    Log.WriteLog(NoteBook.NoteCollection.Items[I].Caption + ':' + NoteBook.NoteCollection.Items[I].ClassName);\nend.",
     "Dim I\nFor I = 0 To NoteBook.NoteCollection.Count - 1\n"
     "  Log.WriteLog NoteBook.NoteCollection.Items(I).Caption & \":\" & NoteBook.NoteCollection.Items(I).ClassName\nNext",
     "int I;\nfor (I = 0; I < NoteBook.NoteCollection.Count; I++)\n"
     "  Log.WriteLog(NoteBook.NoteCollection.Items[I].Caption + \":\" + NoteBook.NoteCollection.Items[I].ClassName());",
     "for (var I = 0; I < NoteBook.NoteCollection.Count; I++)\n"
     "  Log.WriteLog(NoteBook.NoteCollection.Items[I].Caption + \":\" + NoteBook.NoteCollection.Items[I].ClassName());",
     "Work:TNote|A:TNote|B:TNote"},
    {"ReadOnlyPropertyIsRefused",
     "var R: TNote;\nbegin\n  R := NoteBook.GetNoteByID('0');\n  Log.WriteLog('before ' + R.ID);\n  R.ID := 'X';\n"
     "  Log.WriteLog('after');\nend.",
     "Dim R\nSet R = NoteBook.GetNoteByID(\"0\")\nLog.WriteLog \"before \" & R.ID\nR.ID = \"X\"\nLog.WriteLog \"after\"",
     "TNote R = NoteBook.GetNoteByID(\"0\");\nLog.WriteLog(\"before \" + R.ID);\nR.ID = \"X\";\nLog.WriteLog(\"after\");",
     "var R = NoteBook.GetNoteByID(\"0\");\nLog.WriteLog(\"before \" + R.ID);\nR.ID = \"X\";\nLog.WriteLog(\"after\");",
     "before 0", 0, "read-only property 'ID'"},
    {"RecordsAreCopiesAndEnumerationsNeedNoNamespace",
     "var R: TReminder; S: TScenario; B: Boolean;\nbegin\n  R := TReminder.Create(ReminderCollection);\n"
     "  S := R.Scenario; S.ShowText := True;\n  B := R.Scenario.ShowText;\n  R.Scenario := S;\n"
     "  Log.WriteLog(IntToStr(Length(R.ID)) + ' ' + BoolToStr(R.ReminderType = rtPeriodical) + ' ' + BoolToStr(B) + ' ' +\n"
     "    BoolToStr(R.Scenario.ShowText) + ' ' + IntToStr(atCloseProgram) + ' ' + IntToStr(rtBirthday) + ' ' + IntToStr(dtLink));\nend.",
     "Dim R, S, B\nSet R = TReminder.Create(ReminderCollection)\nS = R.Scenario : S.ShowText = True\n"
     "B = R.Scenario.ShowText\nR.Scenario = S\n"
     "Log.WriteLog Length(R.ID) & \" \" & BoolToStr(R.ReminderType = rtPeriodical) & \" \" & BoolToStr(B) & \" \" & _\n"
     "  BoolToStr(R.Scenario.ShowText) & \" \" & atCloseProgram & \" \" & rtBirthday & \" \" & dtLink",
     "TReminder R = TReminder.Create(ReminderCollection);\nTScenario S = R.Scenario; S.ShowText = true;\n"
     "bool B = R.Scenario.ShowText;\nR.Scenario = S;\n"
     "Log.WriteLog(IntToStr(Length(R.ID)) + \" \" + BoolToStr(R.ReminderType == rtPeriodical) + \" \" + BoolToStr(B) + \" \" +\n"
     "  BoolToStr(R.Scenario.ShowText) + \" \" + IntToStr(atCloseProgram) + \" \" + IntToStr(rtBirthday) + \" \" + IntToStr(dtLink));",
     "var R = TReminder.Create(ReminderCollection);\nvar S = R.Scenario; S.ShowText = true;\n"
     "var B = R.Scenario.ShowText;\nR.Scenario = S;\n"
     "Log.WriteLog(R.ID.length + \" \" + BoolToStr(R.ReminderType == rtPeriodical) + \" \" + BoolToStr(B) + \" \" +\n"
     "  BoolToStr(R.Scenario.ShowText) + \" \" + atCloseProgram + \" \" + rtBirthday + \" \" + dtLink);",
     "32 True False True 3 4 4"},
    {"TheProgramsLogCannotBeFreed",
     "begin\n  Log.WriteLog('x');\n  Log.Free;\n  Log.WriteLog('y');\nend.",
     "Log.WriteLog \"x\"\nLog.Free\nLog.WriteLog \"y\"",
     "Log.WriteLog(\"x\");\nLog.Free();\nLog.WriteLog(\"y\");",
     "Log.WriteLog(\"x\");\nLog.Free();\nLog.WriteLog(\"y\");",
     "x", 0, "Cannot free TLog"},
    {"AFreedObjectCannotBeUsed",
     "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Free;\n"
     "  Log.WriteLog(IntToStr(NoteBook.NoteCollection.Count));\n  Log.WriteLog(L.Text);\nend.",
     "Dim L\nSet L = TStringList.Create\nL.Free\nLog.WriteLog NoteBook.NoteCollection.Count\nLog.WriteLog L.Text",
     "TStringList L = TStringList.Create();\nL.Free();\nLog.WriteLog(IntToStr(NoteBook.NoteCollection.Count));\n"
     "Log.WriteLog(L.Text);",
     "var L = TStringList.Create();\nL.Free();\nLog.WriteLog(\"\" + NoteBook.NoteCollection.Count);\n"
     "Log.WriteLog(L.Text);",
     "3", 0, "freed object"},
    {"FailuresOfTheModelReachTheScriptAsErrors",
     "begin\n  try\n    NoteBook.EncryptNote('none', 'pw');\n  except\n    on E: Exception do Log.WriteLog('caught ' + E.Message);\n"
     "  end;\n  NoteBook.DecryptNote('none', 'pw');\nend.",
     "Try\n  NoteBook.EncryptNote \"none\", \"pw\"\nCatch E\n  Log.WriteLog \"caught \" & E.Message\nEnd Try\n"
     "NoteBook.DecryptNote \"none\", \"pw\"",
     "try {\n  NoteBook.EncryptNote(\"none\", \"pw\");\n} catch (E) {\n  Log.WriteLog(\"caught \" + E.Message);\n}\n"
     "NoteBook.DecryptNote(\"none\", \"pw\");",
     "try {\n  NoteBook.EncryptNote(\"none\", \"pw\");\n} catch (e) {\n  Log.WriteLog(\"caught \" + e.message);\n}\n"
     "NoteBook.DecryptNote(\"none\", \"pw\");",
     "caught There is no note with the ID \"none\".", 0, "There is no note with the ID \"none\"."},
    {"RoutinesOfBothNamespacesTheVariableAndTheConstant",
     "begin\n  Log.WriteLog(IntToStr(Length(uObjects.GetGUID)) + ' ' + IntToStr(Length(uProject.GetGUID)) + ' ' +\n"
     "    TruncExt('/a/b.c.txt') + ' ' + LevelUp('/a/b/c') + ' ' + IntToStr(GetFileSize('/nothing/here')));\n"
     "  Log.WriteLog(UserFolder);\n  Log.WriteLog(GUID_1);\n  DeleteFolder(UserFolder + '/Gone');\n"
     "  Log.WriteLog(DecryptString(EncryptString('secret')));\nend.",
     "Log.WriteLog Length(uObjects.GetGUID) & \" \" & Length(uProject.GetGUID) & \" \" & _\n"
     "  TruncExt(\"/a/b.c.txt\") & \" \" & LevelUp(\"/a/b/c\") & \" \" & GetFileSize(\"/nothing/here\")\n"
     "Log.WriteLog UserFolder\nLog.WriteLog GUID_1\nDeleteFolder UserFolder & \"/Gone\"\n"
     "Log.WriteLog DecryptString(EncryptString(\"secret\"))",
     "Log.WriteLog(IntToStr(Length(uObjects.GetGUID())) + \" \" + IntToStr(Length(uProject.GetGUID())) + \" \" +\n"
     "  TruncExt(\"/a/b.c.txt\") + \" \" + LevelUp(\"/a/b/c\") + \" \" + IntToStr(GetFileSize(\"/nothing/here\")));\n"
     "Log.WriteLog(UserFolder);\nLog.WriteLog(GUID_1);\nDeleteFolder(UserFolder + \"/Gone\");\n"
     "Log.WriteLog(DecryptString(EncryptString(\"secret\")));",
     "Log.WriteLog(uObjects.GetGUID().length + \" \" + uProject.GetGUID().length + \" \" +\n"
     "  TruncExt(\"/a/b.c.txt\") + \" \" + LevelUp(\"/a/b/c\") + \" \" + GetFileSize(\"/nothing/here\"));\n"
     "Log.WriteLog(UserFolder);\nLog.WriteLog(GUID_1);\nDeleteFolder(UserFolder + \"/Gone\");\n"
     "Log.WriteLog(DecryptString(EncryptString(\"secret\")));",
     "32 32 b.c /a/b -1|%U|%K|secret"},
    {"DatesTravelAsDayNumbers",
     "var N: TNote;\nbegin\n  N := NoteBook.GetNoteByID('0');\n  N.CreationTime := 45000.5;\n"
     "  Log.WriteLog(BoolToStr(DateEqual(N.CreationTime, 45000 + 366)) + ' ' + BoolToStr(TimeEqual(N.CreationTime, 1.5)) + ' ' +\n"
     "    BoolToStr(DateTimeEqual(NextHoliday(N.CreationTime), N.CreationTime)));\nend.",
     "Dim N\nSet N = NoteBook.GetNoteByID(\"0\")\nN.CreationTime = 45000.5\n"
     "Log.WriteLog BoolToStr(DateEqual(N.CreationTime, 45000 + 366)) & \" \" & BoolToStr(TimeEqual(N.CreationTime, 1.5)) & \" \" & _\n"
     "  BoolToStr(DateTimeEqual(NextHoliday(N.CreationTime), N.CreationTime))",
     "TNote N = NoteBook.GetNoteByID(\"0\");\nN.CreationTime = 45000.5;\n"
     "Log.WriteLog(BoolToStr(DateEqual(N.CreationTime, 45000 + 366)) + \" \" + BoolToStr(TimeEqual(N.CreationTime, 1.5)) + \" \" +\n"
     "  BoolToStr(DateTimeEqual(NextHoliday(N.CreationTime), N.CreationTime)));",
     "var N = NoteBook.GetNoteByID(\"0\");\nN.CreationTime = 45000.5;\n"
     "Log.WriteLog(BoolToStr(DateEqual(N.CreationTime, 45000 + 366)) + \" \" + BoolToStr(TimeEqual(N.CreationTime, 1.5)) + \" \" +\n"
     "  BoolToStr(DateTimeEqual(NextHoliday(N.CreationTime), N.CreationTime)));",
     "True True False"},
};

// Each instance gets a (Case, language index) pair, so one fixture is set up per case per
// language.
class Bindings : public ScriptTest, public ::testing::WithParamInterface<CaseParam> {};

TEST_P(Bindings, RunsInEachLanguage)
{
    // language is an index from 0 to 3 into kLanguages, and it also chooses which of the case's
    // four sources runs.
    const auto& [c, language] = GetParam();
    // Gives DeleteFolder a folder with a nested file to remove, so the check below shows that the
    // removal goes deep and not only that an empty folder goes away.
    testing_support::writeFile(UserFolder + QStringLiteral("/Gone/sub/file.txt"), "x");
    // ok is kept rather than asserted, because a failing case must still have its log and error
    // compared below.
    const bool ok = run(QLatin1String(kLanguages[language]), QString::fromUtf8(sourceOf(c, language)));
    QString expected = QString::fromUtf8(c.logged);
    // The placeholders are resolved at run time because the user folder and the string key belong
    // to the fixture and are not fixed in the table. A case without them keeps its text as
    // written.
    expected.replace(QLatin1String("%U"), UserFolder).replace(QLatin1String("%K"), stringKey());
    // Log lines are joined with '|' so that several WriteLog calls compare as one string. On
    // failure the last script error is printed with the diff.
    EXPECT_EQ(logged().join(QLatin1Char('|')).toStdString(), expected.toStdString()) << lastError().toStdString();
    // The folder made above must survive every script except one that calls DeleteFolder, so no
    // other routine touches it.
    EXPECT_EQ(QFileInfo::exists(UserFolder + QStringLiteral("/Gone")), !QString::fromUtf8(sourceOf(c, language)).contains(QLatin1String("DeleteFolder")));
    if (c.errorText) {
        EXPECT_FALSE(ok);
        // Exactly one error is allowed. A second error would mean the script went on past the
        // failing statement.
        ASSERT_EQ(errors.size(), 1u);
        // A Run error rather than a compile error, so the script parsed in every language and
        // failed only while running.
        EXPECT_EQ(errors[0].kind, script::ScriptError::Kind::Run);
        EXPECT_EQ(errors[0].module, QStringLiteral("MainScript"));
        EXPECT_TRUE(errors[0].description.contains(QLatin1String(c.errorText))) << lastError().toStdString();
    } else {
        // Cases without an error text must run to the end, with no error recorded at all.
        EXPECT_TRUE(ok) << lastError().toStdString();
        EXPECT_TRUE(errors.empty());
    }
}

// Combine pairs every case with the four language indexes; caseName turns each pair into the
// test's name.
INSTANTIATE_TEST_SUITE_P(All, Bindings, ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Range(0, 4)),
                         caseName);

} // namespace

// The effects the scripts above have on the model itself.
TEST_F(ScriptTest, ScriptChangesReachTheModelAndItsFiles)
{
    // One Pascal script edits a new note, locks the fixture's note A by its ID, and builds and
    // saves a reminder, so the checks below read the model and files after a single run.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var N: TNote; R: TReminder; P: TPeriod;\nbegin\n"
                                   "  N := NoteBook.Add('Scripted', '0');\n  N.Caption := 'Renamed';\n"
                                   "  NoteBook.GetNoteByID('%1').Locked := True;\n"
                                   "  R := TReminder.Create(ReminderCollection);\n  P := R.Period;\n"
                                   "  P.DayOfWeek[7] := True; P.DayCount := 3;\n  R.Period := P;\n"
                                   "  R.ActionType := atPrint;\n  ReminderCollection.Save;\nend.")
                        .arg(a->ID)))
        << lastError().toStdString();
    // Add wrote the index at once, with the caption the note had then.
    EXPECT_TRUE(testing_support::readFile(nb->FileName()).contains("Caption=\"Scripted\""));
    // The rename made after Add is not in the index file, but the note collection in memory has
    // it.
    EXPECT_GE(nb->FindCaption(QStringLiteral("Renamed")), 0);
    EXPECT_TRUE(a->Locked) << "the flag changes";
    // No temporary file is left beside note A's file after its flag changed.
    EXPECT_FALSE(QFile::exists(nb->GetFilePath(a->ID) + QStringLiteral(".tmp")));
    // TReminder.Create added the reminder to the collection passed in, which starts empty.
    ASSERT_EQ(reminders->Count(), 1);
    const TReminder* r = reminders->Items(0);
    // Period is a record copy: the changes to P reach R only through the assignment back. Day 7 is
    // set and day 1 is left as it was.
    EXPECT_TRUE(r->Period.DayOfWeek[7]);
    EXPECT_FALSE(r->Period.DayOfWeek[1]);
    EXPECT_EQ(r->Period.DayCount, 3);
    EXPECT_EQ(r->ActionType, atPrint);
    // ReminderCollection.Save wrote the new reminder's ID into the reminders file.
    EXPECT_TRUE(testing_support::readFile(reminders->FileName()).contains(r->ID.toUtf8()));
}

// A script's Delete on the notebook's notes goes through the notebook: the hierarchy and the
// views follow, and the notes below stay among the notes without a place, as on the next load.
TEST_F(ScriptTest, DeletingFromTheNoteCollectionReachesTheHierarchy)
{
    // One script per language, with %1 replaced by A's ID. Each deletes A through the collection
    // and not through the notebook's own Delete.
    const char* const scripts[] = {
        "begin\n  NoteBook.NoteCollection.Delete(NoteBook.Find('%1'));\nend.",
        "NoteBook.NoteCollection.Delete NoteBook.Find(\"%1\")",
        "NoteBook.NoteCollection.Delete(NoteBook.Find(\"%1\"));",
        "NoteBook.NoteCollection.Delete(NoteBook.Find(\"%1\"));",
    };
    // Runs once per language. The first pass uses the fixture's A and B, and later passes remake
    // them because the previous pass deleted A.
    for (int language = 0; language < 4; ++language) {
        if (language > 0) {
            // A goes under the root "0" and B under A again, so each language meets the same
            // two-level shape.
            a = nb->NoteRef(nb->Add(QStringLiteral("A"), QStringLiteral("0")));
            b = nb->NoteRef(nb->Add(QStringLiteral("B"), a->ID));
        }
        const QString aId = a->ID, bId = b->ID;
        const int count = nb->NoteCollection()->Count();
        QStringList removed;
        // Records each removal from the tree as "id<parent", in the order the notebook signals
        // them.
        const QMetaObject::Connection watch = QObject::connect(
            nb->TreeEvents(), &NoteTreeEvents::removed,
            [&removed](const QString& id, const QString& parent, int) { removed << id + QLatin1Char('<') + parent; });
        ASSERT_TRUE(run(QLatin1String(kLanguages[language]), QString::fromLatin1(scripts[language]).arg(aId)))
            << kLanguages[language] << ": " << lastError().toStdString();
        // Disconnected before the loop body ends, because the lambda holds a reference to removed,
        // which is destroyed at the end of each pass.
        QObject::disconnect(watch);
        // The reference to A is emptied once its note is gone.
        EXPECT_FALSE(a) << kLanguages[language];
        // Only A leaves the collection. B stays among the notes even though it lost its place.
        EXPECT_EQ(nb->NoteCollection()->Count(), count - 1) << kLanguages[language];
        EXPECT_GE(nb->Find(bId), 0) << kLanguages[language];
        EXPECT_FALSE(nb->IsPlaced(aId)) << kLanguages[language];
        EXPECT_FALSE(nb->IsPlaced(bId)) << kLanguages[language];
        // Children are removed from the tree before their parent: B under A first, then A under
        // the root.
        EXPECT_EQ(removed, (QStringList{bId + QLatin1Char('<') + aId, aId + QStringLiteral("<0")}))
            << kLanguages[language];
    }
}

// An out-of-range number for an enumeration property is refused while the script runs.
TEST_F(ScriptTest, ValuesOutsideAnEnumerationAreRefused)
{
    EXPECT_FALSE(run(QStringLiteral("paxJavaScript"),
                     QStringLiteral("var R = TReminder.Create(ReminderCollection);\nR.ActionType = 9;")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
    // The reminder was already added by Create, and it keeps its first action type because the bad
    // value was never stored.
    EXPECT_EQ(reminders->Items(0)->ActionType, atStartProgram);
}

// Two notes made with TNote.Create and placed under the root are saved and loaded again, so the
// check below holds for what was read back from disk.
TEST_F(ScriptTest, NotesMadeWithTheConstructorHaveTheirOwnIdentifier)
{
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var N: TNote;\nbegin\n  N := TNote.Create(NoteBook.NoteCollection);\n"
                                   "  N.ChangeParent('0');\n  N := TNote.Create(NoteBook.NoteCollection);\n"
                                   "  N.ChangeParent('0');\n  NoteBook.Save(False);\n  NoteBook.Load(False);\nend.")))
        << lastError().toStdString();
    // The fixture has three notes, so the two new ones come after them at positions 3 and 4.
    ASSERT_EQ(nb->NoteCollection()->Count(), 5);
    // Each identifier must be 32 characters long and differ from the other, showing that Create
    // gives each note its own ID.
    const QString first = nb->NoteCollection()->idAt(3), second = nb->NoteCollection()->idAt(4);
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, second);
    // The tree has a single top-level item, the root.
    ASSERT_EQ(tree->model()->rowCount(), 1);
    EXPECT_EQ(tree->model()->rowCount(tree->model()->index(0, 0)), 3) << "A and the two new notes under the root";
    // A note given to a collection of another kind is refused.
    EXPECT_FALSE(run(QStringLiteral("paxC"), QStringLiteral("TNote N = TNote.Create(ReminderCollection);")));
    // The error text names a type mismatch for the wrong kind of collection.
    EXPECT_TRUE(lastError().contains(QLatin1String("Type mismatch"))) << lastError().toStdString();
}

// A note made with the constructor has no parent yet; ChangeParent places it in the notebook's tree at
// once, with a note that already waited under it, as the next load would (nothing is saved).
TEST_F(ScriptTest, NotesMadeWithTheConstructorTakeTheirPlaceInTheTreeAtOnce)
{
    // M is placed under N before N has a parent, so N's ChangeParent must bring along a child that
    // was already waiting under it.
    const char* const scripts[] = {
        "var N, M: TNote;\nbegin\n  N := TNote.Create(NoteBook.NoteCollection);\n  N.Caption := 'Made';\n"
        "  M := TNote.Create(NoteBook.NoteCollection);\n  M.Caption := 'Below';\n  M.ChangeParent(N.ID);\n"
        "  N.ChangeParent('%1');\nend.",
        "Dim N, M\nSet N = TNote.Create(NoteBook.NoteCollection)\nN.Caption = \"Made\"\n"
        "Set M = TNote.Create(NoteBook.NoteCollection)\nM.Caption = \"Below\"\nM.ChangeParent N.ID\n"
        "N.ChangeParent \"%1\"",
        "TNote N = TNote.Create(NoteBook.NoteCollection);\nN.Caption = \"Made\";\n"
        "TNote M = TNote.Create(NoteBook.NoteCollection);\nM.Caption = \"Below\";\nM.ChangeParent(N.ID);\n"
        "N.ChangeParent(\"%1\");",
        "var N = TNote.Create(NoteBook.NoteCollection);\nN.Caption = \"Made\";\n"
        "var M = TNote.Create(NoteBook.NoteCollection);\nM.Caption = \"Below\";\nM.ChangeParent(N.ID);\n"
        "N.ChangeParent(\"%1\");",
    };
    // The tester checks the model's signals and indexes throughout the loop and aborts the test at
    // the first inconsistency.
    auto* model = static_cast<widgets::NoteTreeModel*>(tree->model());
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int language = 0; language < 4; ++language) {
        // A fresh parent is made under B on each pass, so every language's notes land under their
        // own node.
        const QString parent = nb->Add(QStringLiteral("Parent"), b->ID);
        // The index file is read before the run, so it can be shown unchanged afterwards.
        const QByteArray index = testing_support::readFile(nb->FileName());
        ASSERT_TRUE(run(QLatin1String(kLanguages[language]), QString::fromLatin1(scripts[language]).arg(parent)))
            << kLanguages[language] << ": " << lastError().toStdString();
        const QModelIndex under = model->indexOf(parent);
        ASSERT_EQ(model->rowCount(under), 1) << kLanguages[language];
        const QModelIndex made = model->index(0, 0, under);
        EXPECT_EQ(made.data().toString(), QStringLiteral("Made")) << kLanguages[language];
        ASSERT_EQ(model->rowCount(made), 1) << kLanguages[language];
        EXPECT_EQ(model->index(0, 0, made).data().toString(), QStringLiteral("Below")) << kLanguages[language];
        // The note is found through the tree index, so the notebook's hierarchy is checked against
        // what the view shows.
        const QString madeId = widgets::NoteTreeModel::noteOf(made);
        EXPECT_EQ(nb->ParentOf(madeId), parent) << kLanguages[language];
        EXPECT_EQ(nb->ChildrenOf(madeId).size(), 1) << kLanguages[language];
        EXPECT_EQ(testing_support::readFile(nb->FileName()), index) << kLanguages[language] << ": nothing is saved";
    }
    // Saved and read again, the notebook shows what the tree showed.
    const QStringList shown = nb->Walk(QStringLiteral("0"));
    ASSERT_TRUE(nb->Save(false));
    ASSERT_TRUE(nb->Load(false));
    EXPECT_EQ(nb->Walk(QStringLiteral("0")), shown);
}

TEST_F(ScriptTest, TheNoteTreeAndTheEditorCanBeUsed)
{
    // Gives the editor known text so the encrypted file can be checked for it below.
    editor->loadRtf("{\\rtf1 plain text}");
    const QString file = m_dir.file(QStringLiteral("locked.note"));
    // The first log line joins the node's text, the note ID GetNote returns for the node, and
    // GoToNote's result for B.
    ASSERT_TRUE(run(QStringLiteral("paxJavaScript"),
                    QStringLiteral("var node = NoteBook.GetNode(\"%1\");\n"
                                   "Log.WriteLog(node.Text + \" \" + NoteBook.GetNote(node) + \" \" + NoteBook.GoToNote(\"%2\"));\n"
                                   "NoteBook.SaveEncrypted(\"%3\", \"pw\", Editor);\n"
                                   "Editor.ClassName();\n")
                        .arg(a->ID, b->ID, file)))
        << lastError().toStdString();
    // A worked result: node text "A", then A's ID, then "true" from GoToNote.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("A %1 true").arg(a->ID)});
    // Wrapping the notebook and unwrapping it again gives back the same object.
    EXPECT_EQ(scripting::objectOf(scripting::wrap(nb.get())), nb.get());
    EXPECT_TRUE(QFile::exists(file));
    // The saved file exists but does not hold the editor's text in the clear.
    EXPECT_FALSE(testing_support::readFile(file).contains("plain text"));
    // The editor is cleared, so the text found below can only come from LoadDecrypted.
    editor->clear();
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("begin NoteBook.LoadDecrypted('%1', 'pw', Editor); end.").arg(file)))
        << lastError().toStdString();
    EXPECT_TRUE(editor->toPlainText().contains(QLatin1String("plain text")));
    // A node held after its tree was rebuilt is gone; so is the editor once it is destroyed.
    EXPECT_FALSE(run(QStringLiteral("paxPascal"),
                     QStringLiteral("var N: TTreeNode;\nbegin\n  N := NoteBook.GetNode('%1');\n  NoteBook.DeleteNote('%1');\n"
                                    "  Log.WriteLog(N.Text);\nend.").arg(b->ID)));
    EXPECT_TRUE(lastError().contains(QLatin1String("freed object"))) << lastError().toStdString();
    // Passing Nothing where an editor is expected stops the script with an error that mentions
    // nil.
    EXPECT_FALSE(run(QStringLiteral("paxBasic"), QStringLiteral("NoteBook.LoadDecrypted \"x\", \"pw\", Nothing")));
    EXPECT_TRUE(lastError().contains(QLatin1String("nil"))) << lastError().toStdString();
}

// The notebook's file failures reach scripts as they always did: a save that fails is shown to the
// user and the script goes on; a file that cannot be changed stops it with the user's message.
TEST_F(ScriptTest, NotebookFileFailuresAreShownOrStopTheScript)
{
    const QString index = nb->FileName();
    // The index file is replaced by a folder with content, so saving to that path cannot succeed.
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QDir().mkpath(index + QStringLiteral("/in the way")));
    // Save(False) fails, yet the run returns true and reaches the next line.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"), QStringLiteral("begin\n  NoteBook.Save(False);\n  Log.WriteLog('after');\nend.")))
        << lastError().toStdString();
    EXPECT_TRUE(logged().contains(QStringLiteral("after")));
    // The failure is shown to the user exactly once, with the index path in the message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Can't save notebook to the ") + index + QStringLiteral(" file.\n")))
        << messages.at(0).toStdString();

    const QString missing = m_dir.file(QStringLiteral("none.bin"));
    // EncryptFile on a file that does not exist stops the script, and the error names the file it
    // could not open.
    EXPECT_FALSE(run(QStringLiteral("paxJavaScript"), QStringLiteral("NoteBook.EncryptFile(\"%1\", \"k\");").arg(missing)));
    EXPECT_TRUE(lastError().contains(QStringLiteral("Cannot open file \"") + missing)) << lastError().toStdString();
}

TEST(BindingsRegistry, PropertyHeadersFollowTheAccessorRule)
{
    // Registers all bindings before the registry is read. The checks go straight to the registry,
    // with no script involved.
    scripting::registerBindings();
    const auto& reg = script::Registry::instance();
    const script::ClassInfo* note = reg.findClass(QStringLiteral("TNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->baseName, QStringLiteral("TCollectionItem"));
    // A property becomes a getter function Class__GetName taking Self, a setter procedure
    // Class__PutName taking Self and a const Value, and a property line tying the two together.
    EXPECT_TRUE(note->headers.contains(QStringLiteral("function TNote__GetCaption(Self:TNote):String;")));
    EXPECT_TRUE(note->headers.contains(QStringLiteral("procedure TNote__PutCaption(Self:TNote;const Value: String);")));
    EXPECT_TRUE(note->headers.contains(QStringLiteral("property Caption:String read TNote__GetCaption write TNote__PutCaption;")));
    // A read-only property declares only its read accessor, and no Put header goes with it.
    EXPECT_TRUE(note->headers.contains(QStringLiteral("property ID:String read TNote__GetID;")));
    const script::ClassInfo* task = reg.findClass(QStringLiteral("TSFTask"));
    ASSERT_NE(task, nullptr);
    // An indexed property puts its Index parameter after Self in both accessors and in brackets on
    // the property line.
    EXPECT_TRUE(task->headers.contains(QStringLiteral("function TSFTask__GetFiles(Self:TSFTask;Index: integer):String;")));
    EXPECT_TRUE(task->headers.contains(
        QStringLiteral("procedure TSFTask__PutFiles(Self:TSFTask;Index: integer;const Value: String);")));
    EXPECT_TRUE(task->headers.contains(
        QStringLiteral("property Files[Index: integer]:String read TSFTask__GetFiles write TSFTask__PutFiles;")));
    EXPECT_EQ(reg.findClass(QStringLiteral("TLog"))->baseName, QStringLiteral("TStringList"));
    EXPECT_EQ(reg.findClass(QStringLiteral("TNoteBook"))->ns->name, QStringLiteral("uObjects"));
    EXPECT_EQ(reg.findClass(QStringLiteral("TSFProjectManager"))->ns->name, QStringLiteral("uProject"));
    // TSFFolderCollection is not registered as a class, so the lookup returns null.
    EXPECT_EQ(reg.findClass(QStringLiteral("TSFFolderCollection")), nullptr);
    int64_t value = -1;
    // findEnumValue reports through its out parameter. rtBirthday is 4, the same number the
    // enumeration case logs.
    EXPECT_TRUE(reg.findEnumValue(QStringLiteral("rtBirthday"), value));
    EXPECT_EQ(value, 4);
}

TEST_F(ScriptTest, TextSearchFillsTheFoundNotes)
{
    // Note files hold RTF text for the search to read.
    testing_support::writeFile(nb->GetFilePath(a->ID), "{\\rtf1 alpha beta}");
    testing_support::writeFile(nb->GetFilePath(b->ID), "{\\rtf1 gamma}");
    // The first search uses upper case, no progress bar and no editor, and still finds A's
    // lowercase "alpha". The second uses a wildcard with a bar and the editor.
    ASSERT_TRUE(run(QStringLiteral("paxC"),
                    QStringLiteral("TProgressBar Bar = TProgressBar.Create(nil);\n"
                                   "NoteBook.FindText(\"ALPHA\", nil, nil, false);\n"
                                   "Log.WriteLog(IntToStr(NoteBook.FoundNotesCollection.Count) + \" \" +\n"
                                   "  NoteBook.FoundNotesCollection.Items[0].Caption);\n"
                                   "NoteBook.FindText(\"gam*\", Bar, Editor, true);\n"
                                   "Log.WriteLog(NoteBook.FoundNotesCollection.Items[0].Caption);")))
        << lastError().toStdString();
    // After the second search the first found note is B, so the results of the first search are
    // not left in front of it.
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("1 A"), QStringLiteral("B")}));
}

TEST_F(ScriptTest, TagsAreListedAndHandedDown)
{
    // A has "urgent" with a default value. B has "Home" and "Urgent", which differ from A's tag
    // only in case.
    TTag* tag = a->TagCollection.Add();
    tag->TagName = QStringLiteral("urgent");
    tag->DefaultValue = QStringLiteral("yes");
    tag = b->TagCollection.Add();
    tag->TagName = QStringLiteral("Home");
    tag = b->TagCollection.Add();
    tag->TagName = QStringLiteral("Urgent");
    const QByteArray before = testing_support::readFile(nb->FileName());
    // L starts with a stale entry, so the count shows FillTagList cleared the list first. The
    // second name is upper-cased because the test does not fix which spelling is kept.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Add('stale');\n"
                                   "  NoteBook.FillTagList(L);\n  Log.WriteLog(IntToStr(L.Count) + ' ' + L.Strings[0] + ' ' +\n"
                                   "    UpperCase(L.Strings[1]));\n  NoteBook.SaveTags('%1', True);\n  L.Free;\nend.")
                        .arg(a->ID)))
        << lastError().toStdString();
    // Two names remain: "urgent" and "Urgent" count as one, and the stale line is gone.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("2 Home URGENT")});
    EXPECT_EQ(testing_support::readFile(nb->FileName()), before) << "handing tags down writes nothing";
    ASSERT_TRUE(b->TagCollection.GetTag(QStringLiteral("urgent")));
    // Handing A's tags down gave B's urgent tag A's default value.
    EXPECT_EQ(b->TagCollection.GetTag(QStringLiteral("urgent"))->DefaultValue, QStringLiteral("yes"));
    ASSERT_TRUE(run(QStringLiteral("paxJavaScript"), QStringLiteral("NoteBook.SaveTags(\"%1\", false);").arg(a->ID)));
    // With false, SaveTags writes the index, unlike the call with True above.
    EXPECT_NE(testing_support::readFile(nb->FileName()), before) << "saving tags writes the index";
}

TEST_F(ScriptTest, GUID1FollowsTheStringKeySetting)
{
    // The setting is reset before any check, so a failed expectation cannot leave the custom key
    // in place for later tests.
    setStringKey(QStringLiteral("my own key"));
    const bool ok = run(QStringLiteral("paxPascal"), QStringLiteral("begin Log.WriteLog(GUID_1); end."));
    setStringKey(QString());
    EXPECT_TRUE(ok) << lastError().toStdString();
    EXPECT_EQ(logged(), QStringList{QStringLiteral("my own key")});
    ASSERT_TRUE(run(QStringLiteral("paxPascal"), QStringLiteral("begin Log.WriteLog(GUID_1); end.")));
    // With the setting reset, GUID_1 falls back to the default key.
    EXPECT_EQ(logged().last(), defaultStringKey());
}

TEST_F(ScriptTest, AScriptsOwnTreeIsNotLeftWithTheProgramsNotebook)
{
    // The script's own notebook loads with its own tree view. When that view is freed and the
    // notebook loads again, the run must not fail.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var N: TNoteBook; V: TTreeView;\nbegin\n  N := TNoteBook.Create;\n"
                                   "  V := TTreeView.Create(nil);\n  N.Tree := V;\n  N.FileName := '%1';\n  N.Load(False);\n"
                                   "  Log.WriteLog(IntToStr(N.NoteCollection.Count));\n  V.Free;\n  N.Load(False);\nend.")
                        .arg(nb->FileName())))
        << lastError().toStdString();
    // The script's notebook read the program's notebook file and found its three notes.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("3")});
    // Scripts may not give the program's notebook another tree, and the notebook keeps the
    // fixture's view.
    EXPECT_FALSE(run(QStringLiteral("paxJavaScript"), QStringLiteral("NoteBook.Tree = TTreeView.Create(null);")));
    EXPECT_EQ(scripting::noteTreeView(*nb), tree.get());
}
