// Ordinary scripts, written the way users of each language write them, run on a real notebook.
#include "ScriptFixture.h"

#include <QFile>

using namespace script_fixture;

namespace {

const Case Cases[] = {
    // A function that counts with its own loop counter, while the script has one of the same name.
    {"CaptionLengthsSummedInAFunction",
     "var I: Integer;\nfunction Total: Integer;\nvar I: Integer;\nbegin\n  Result := 0;\n"
     "  for I := 0 to NoteBook.NoteCollection.Count - 1 do\n    Result := Result + Length(NoteBook.NoteCollection.Items[I].Caption);\n"
     "end;\nbegin\n  I := 7;\n  Log.WriteLog(IntToStr(Total) + ' ' + IntToStr(I));\nend.",
     "Dim I\nFunction Total()\n  Dim I, S\n  S = 0\n  For I = 0 To NoteBook.NoteCollection.Count - 1\n"
     "    S = S + Len(NoteBook.NoteCollection.Items(I).Caption)\n  Next\n  Total = S\nEnd Function\nI = 7\n"
     "Log.WriteLog Total() & \" \" & I",
     "int i = 7;\nint total() {\n  int s = 0;\n  for (int i = 0; i < NoteBook.NoteCollection.Count; i++)\n"
     "    s += Length(NoteBook.NoteCollection.Items[i].Caption);\n  return s;\n}\n"
     "Log.WriteLog(IntToStr(total()) + \" \" + IntToStr(i));",
     "var i = 7;\nfunction total() {\n  var s = 0;\n  for (var i = 0; i < NoteBook.NoteCollection.Count; i++)\n"
     "    s += NoteBook.NoteCollection.Items[i].Caption.length;\n  return s;\n}\nLog.WriteLog(total() + \" \" + i);",
     "6 7"},
    // A note freed from a script would leave its child in the index but in no tree.
    {"FreeingANoteOfTheNotebookIsRefused",
     "var N: TNote;\nbegin\n  N := NoteBook.NoteCollection.Items[1];\n  Log.WriteLog(N.Caption);\n  N.Free;\n"
     "  Log.WriteLog('freed');\nend.",
     "Dim N\nSet N = NoteBook.NoteCollection.Items(1)\nLog.WriteLog N.Caption\nN.Free\nLog.WriteLog \"freed\"",
     "TNote N = NoteBook.NoteCollection.Items[1];\nLog.WriteLog(N.Caption);\nN.Free();\nLog.WriteLog(\"freed\");",
     "var N = NoteBook.NoteCollection.Items[1];\nLog.WriteLog(N.Caption);\nN.Free();\nLog.WriteLog(\"freed\");",
     "A", -1, "DeleteNote"}, // the error names the line of the Free
    {"GoToByIDFindsANoteInTheNotesTree",
     "var Id: string;\nbegin\n  Id := NoteBook.NoteCollection.Items[2].ID;\n"
     "  Log.WriteLog(BoolToStr(GoToByID(Id, Tree)) + ' ' + BoolToStr(GoToByID('nope', Tree)));\nend.",
     "Dim Id\nId = NoteBook.NoteCollection.Items(2).ID\n"
     "Log.WriteLog BoolToStr(GoToByID(Id, Tree)) & \" \" & BoolToStr(GoToByID(\"nope\", Tree))",
     "string Id = NoteBook.NoteCollection.Items[2].ID;\n"
     "Log.WriteLog(BoolToStr(GoToByID(Id, Tree)) + \" \" + BoolToStr(GoToByID(\"nope\", Tree)));",
     "var Id = NoteBook.NoteCollection.Items[2].ID;\n"
     "Log.WriteLog(BoolToStr(GoToByID(Id, Tree)) + \" \" + BoolToStr(GoToByID(\"nope\", Tree)));",
     "True False"},
    // A list of captions built piece by piece.
    {"CaptionsJoinedByAppending",
     "var S: string; I: Integer;\nbegin\n  S := '';\n  for I := 0 to NoteBook.NoteCollection.Count - 1 do\n"
     "    S := S + NoteBook.NoteCollection.Items[I].Caption + ';';\n  Log.WriteLog(S);\nend.",
     "Dim S, I\nS = \"\"\nFor I = 0 To NoteBook.NoteCollection.Count - 1\n"
     "  S = S & NoteBook.NoteCollection.Items(I).Caption & \";\"\nNext\nLog.WriteLog S",
     "string s = \"\";\nfor (int i = 0; i < NoteBook.NoteCollection.Count; i++)\n"
     "  s = s + NoteBook.NoteCollection.Items[i].Caption + \";\";\nLog.WriteLog(s);",
     "var s = \"\";\nfor (var i = 0; i < NoteBook.NoteCollection.Count; i++)\n"
     "  s = s + NoteBook.NoteCollection.Items[i].Caption + \";\";\nLog.WriteLog(s);",
     "Work;A;B;"},
    // A hash of the captions: 32-bit arithmetic that overflows, as each language has it.
    {"HashOfTheCaptions",
     "var H, I, J: Integer; S: string;\nbegin\n  H := 5381;\n  for I := 0 to NoteBook.NoteCollection.Count - 1 do begin\n"
     "    S := NoteBook.NoteCollection.Items[I].Caption;\n    for J := 1 to Length(S) do\n"
     "      H := H * 33 + Ord(S[J]) + 1000000000;\n  end;\n  Log.WriteLog(IntToStr(H) + ' ' + IntToStr(-16 div 4));\nend.",
     nullptr,
     "int h = 5381;\nfor (int i = 0; i < NoteBook.NoteCollection.Count; i++) {\n"
     "  string s = NoteBook.NoteCollection.Items[i].Caption;\n  for (int j = 1; j <= Length(s); j++)\n"
     "    h = h * 33 + Ord(s[j]) + 1000000000;\n}\nLog.WriteLog(IntToStr(h) + \" \" + IntToStr(-16 >> 2));",
     nullptr,
     "216285803 -4"}, // the hash as lua5.4 computes it, reduced to 32 bits
    // Basic: For Each over the notebook's notes and over a string list; On Error Resume Next past a missing note.
    {"BasicForEachNoteAndOnError", nullptr,
     R"(Dim N, S, L, Line
For Each N In NoteBook.NoteCollection
  S = S & N.Caption & ";"
Next
Set L = TStringList.Create
L.CommaText = "b,a"
For Each Line In L
  S = S & Line
Next
Log.WriteLog S
On Error Resume Next
Set N = NoteBook.NoteCollection.Items(10)
Log.WriteLog "missing: " & Err.Number
L.Free)",
     nullptr, nullptr, "Work;A;B;ba|missing: 9"},
    // A string list: comma text with quotes, sorting, name=value lines, and a file written and read back.
    {"StringListCommaTextSortValuesAndFiles",
     R"(var L, M: TStringList;
begin
  L := TStringList.Create;
  L.CommaText := 'pear,"green apple",Banana, "say ""hi""",,x';
  Log.WriteLog(IntToStr(L.Count) + ' ' + L.Strings[3]);
  L.Sort;
  Log.WriteLog(L.CommaText);
  L.Clear;
  L.Add('colour=blue'); L.Add('Size=10');
  L.Values['size'] := '12'; L.Values['shape'] := 'round'; L.Values['colour'] := '';
  Log.WriteLog(L.Values['SIZE'] + ' ' + L.Names[1] + ' ' + IntToStr(L.IndexOfName('shape')) + ' ' + L.CommaText);
  L.Add('Čaj, ünï');
  L.SaveToFile(UserFolder + '/list.txt');
  M := TStringList.Create;
  M.LoadFromFile(UserFolder + '/list.txt');
  Log.WriteLog(IntToStr(M.Count) + ' ' + M.Strings[2] + ' ' + M.CommaText);
  M.Free; L.Free;
end.)",
     R"(Dim L, M, Q
Q = Chr(34)
Set L = TStringList.Create
L.CommaText = "pear," & Q & "green apple" & Q & ",Banana, " & Q & "say " & Q & Q & "hi" & Q & Q & Q & ",,x"
Log.WriteLog L.Count & " " & L.Strings(3)
L.Sort
Log.WriteLog L.CommaText
L.Clear
L.Add "colour=blue" : L.Add "Size=10"
L.Values("size") = "12" : L.Values("shape") = "round" : L.Values("colour") = ""
Log.WriteLog L.Values("SIZE") & " " & L.Names(1) & " " & L.IndexOfName("shape") & " " & L.CommaText
L.Add "Čaj, ünï"
L.SaveToFile UserFolder & "/list.txt"
Set M = TStringList.Create
M.LoadFromFile UserFolder & "/list.txt"
Log.WriteLog M.Count & " " & M.Strings(2) & " " & M.CommaText
M.Free : L.Free)",
     R"(TStringList L = TStringList.Create();
L.CommaText = "pear,\"green apple\",Banana, \"say \"\"hi\"\"\",,x";
Log.WriteLog(IntToStr(L.Count) + " " + L.Strings[3]);
L.Sort();
Log.WriteLog(L.CommaText);
L.Clear();
L.Add("colour=blue"); L.Add("Size=10");
L.Values["size"] = "12"; L.Values["shape"] = "round"; L.Values["colour"] = "";
Log.WriteLog(L.Values["SIZE"] + " " + L.Names[1] + " " + IntToStr(L.IndexOfName("shape")) + " " + L.CommaText);
L.Add("Čaj, ünï");
L.SaveToFile(UserFolder + "/list.txt");
TStringList M = TStringList.Create();
M.LoadFromFile(UserFolder + "/list.txt");
Log.WriteLog(IntToStr(M.Count) + " " + M.Strings[2] + " " + M.CommaText);
M.Free(); L.Free();)",
     R"(var L = TStringList.Create();
L.CommaText = 'pear,"green apple",Banana, "say ""hi""",,x';
Log.WriteLog(L.Count + " " + L.Strings[3]);
L.Sort();
Log.WriteLog(L.CommaText);
L.Clear();
L.Add("colour=blue"); L.Add("Size=10");
L.Values["size"] = "12"; L.Values["shape"] = "round"; L.Values["colour"] = "";
Log.WriteLog(L.Values["SIZE"] + " " + L.Names[1] + " " + L.IndexOfName("shape") + " " + L.CommaText);
L.Add("Čaj, ünï");
L.SaveToFile(UserFolder + "/list.txt");
var M = TStringList.Create();
M.LoadFromFile(UserFolder + "/list.txt");
Log.WriteLog(M.Count + " " + M.Strings[2] + " " + M.CommaText);
M.Free(); L.Free();)",
     R"(6 say "hi"|,Banana,"green apple",pear,"say ""hi""",x|12 shape 1 size=12,shape=round|3 Čaj, ünï size=12,shape=round,"Čaj, ünï")"},
    // A file routine given no file name fails on its line, touching no file.
    {"StringListFileWithoutANameIsRefused",
     "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Add('x');\n  L.SaveToFile('');\n  Log.WriteLog('saved');\nend.",
     "Dim L\nSet L = TStringList.Create\nL.Add \"x\"\nL.SaveToFile \"\"\nLog.WriteLog \"saved\"",
     "TStringList L = TStringList.Create();\nL.Add(\"x\");\nL.SaveToFile(\"\");\nLog.WriteLog(\"saved\");",
     "var L = TStringList.Create();\nL.Add(\"x\");\nL.SaveToFile(\"\");\nLog.WriteLog(\"saved\");",
     "", -1, "No file name given", "SaveToFile"},
};

class EverydayScripts : public ScriptTest, public ::testing::WithParamInterface<CaseParam> {};

TEST_P(EverydayScripts, GiveTheExpectedOutput)
{
    // Each parameter pairs one case with a language index from 0 to 3; the index picks both the
    // case's source and the entry of kLanguages, in the same order as the case's four sources
    // (Pascal, Basic, C, JavaScript).
    const auto& [c, language] = GetParam();
    // A case gives a null source for a language it has no script in, such as the hash case for
    // Basic and JavaScript, so that pairing is skipped rather than failed.
    const char* source = sourceOf(c, language);
    if (!source)
        GTEST_SKIP() << "not a script of this language";
    const bool ok = run(QLatin1String(kLanguages[language]), QString::fromUtf8(source));
    // Every line the script logged is joined with '|' and compared with the case's expected text,
    // so a case that logs "Work;A;B;ba" and then "missing: 9" expects "Work;A;B;ba|missing: 9";
    // the last error is printed when they differ.
    EXPECT_EQ(logged().join(QLatin1Char('|')).toStdString(), std::string(c.logged)) << lastError().toStdString();
    // Only cases that give an error text expect the run to fail with exactly one error.
    if (c.errorText) {
        EXPECT_FALSE(ok);
        ASSERT_EQ(errors.size(), 1u);
        const QStringList lines = QString::fromUtf8(source).split(QLatin1Char('\n'));
        int expectedLine = c.errorLine;
        // The loop stops as soon as a line matches, because a match leaves expectedLine positive;
        // a line without the mark resets it to -1 so the search goes on.
        for (int i = 0; i < lines.size() && expectedLine < 0; ++i)
            expectedLine = lines[i].contains(QLatin1String(c.errorMark)) ? i + 1 : -1;
        EXPECT_EQ(errors[0].line, expectedLine);
        EXPECT_TRUE(errors[0].description.contains(QLatin1String(c.errorText))) << errors[0].description.toStdString();
    } else {
        EXPECT_TRUE(ok) << lastError().toStdString();
    }
    // Whatever a script did, every note is still in the index and in the tree.
    EXPECT_EQ(nb->NoteCollection()->Count(), 3);
    EXPECT_EQ(nb->GetNoteByID(b->ID)->ParentID, a->ID);
}

// Every case is crossed with the four language indexes 0..3, so the eight cases give 32
// parameterised tests, some of them skipped; caseName names each one.
INSTANTIATE_TEST_SUITE_P(All, EverydayScripts, ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Range(0, 4)),
                         caseName);

// The note GoToByID finds is the one selected in the tree.
TEST_F(ScriptTest, GoToNodeSelectsTheNoteInTheNotesTree)
{
    // The program's notes tree must show rows before a note in it can be selected.
    ASSERT_GT(tree->model()->rowCount(), 0);
    // %1 becomes B's ID, so GoToByID has to find B, which hangs under A, in the program's tree.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"), QStringLiteral("begin\n  Log.WriteLog(BoolToStr(GoToByID('%1', Tree)));\nend.")
                                                     .arg(b->ID)));
    EXPECT_EQ(selectedNote(), b->ID);
}

// A list file that is not UTF-8 was written in the legacy code page (windows-1252 by default).
TEST_F(ScriptTest, StringListReadsALegacyCodePageFile)
{
    QFile f(UserFolder + QStringLiteral("/old.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two lines with CRLF endings hold bytes that are not valid UTF-8, which makes the loader fall
    // back to the legacy code page.
    f.write("caf\xe9\r\nna\xefve \x80\r\n");
    f.close();
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var L: TStringList;\nbegin\n  L := TStringList.Create;\n"
                                   "  L.LoadFromFile(UserFolder + '/old.txt');\n  Log.WriteLog(L.CommaText);\nend.")))
        << lastError().toStdString();
    // The CRLF pairs split the file into two items, and the second is quoted in CommaText because
    // it holds a space.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("caf\u00e9,\"na\u00efve \u20ac\"")});
}

// A file that cannot be read fails on the script's line with the file's name.
TEST_F(ScriptTest, StringListLoadOfAMissingFileNamesTheFile)
{
    // The third script line is the LoadFromFile call, and the error must point at that line.
    EXPECT_FALSE(run(QStringLiteral("paxBasic"), QStringLiteral("Dim L\nSet L = TStringList.Create\n"
                                                                "L.LoadFromFile UserFolder & \"/none.txt\"")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_TRUE(errors[0].description.contains(QLatin1String("none.txt"))) << errors[0].description.toStdString();
}

} // namespace
