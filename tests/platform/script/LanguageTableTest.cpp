// One table of script cases, each written in the four languages, run against a small fake model.
#include "FakeModel.h"

#include <gtest/gtest.h>

using script::Scripter;

// Texts in failure messages as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// PrintTo sits inside Qt's namespace, when Qt is built with one, so that gtest finds it by
// argument type and prints a QString as quoted text in failure messages.
QT_END_NAMESPACE

namespace {

// One row of the table: a script in up to four languages. Each language present must print the
// same lines and end the same way, and the remaining fields are shared by all of them.
struct Case {
    // Joined with a language suffix to form the test name, so it must be unique and hold only
    // letters, digits and underscores, as gtest requires of parameter names.
    const char* name;
    // Null leaves the row without a Pascal test, because allParams skips null texts.
    const char* pp; // paxPascal
    // Null leaves the row without a Basic test.
    const char* pb; // paxBasic
    // Null leaves the row without a C test.
    const char* pc; // paxC
    // Null leaves the row without a JavaScript test.
    const char* js; // paxJavaScript
    // Compared even when the run fails, so a failing row lists exactly the lines printed before
    // its error.
    const char* out;   // printed lines joined by '|'
    const char* errorMark = nullptr; // text on the failing line (alternatives split by '|'); none: success
    // Checked as a case-insensitive substring of the error description, not as the whole
    // description.
    const char* errorText = nullptr;
    // Read only when errorMark is set: true expects a Compile error, false a Run error.
    bool compileError = false;
};

// Each row runs once per language that has text, against the model resetModel builds. Item 0 is
// 'alpha' with ID T1, item 1 is 'beta' with ID T2, and each has the files a.txt and b.txt. Rows
// may change the model freely because every run starts from a reset. In VarAndDefaultParameters,
// Add('kid', 'T1') names the new thing 'kid<T1', and IsThing('T2', N) fills N with 'beta'.
const Case Cases[] = {
    {"PropertyReadWrite",
     "var T: TThing;\nbegin\n  T := Shelf.Things.Items[0];\n  T.Name := T.Name + '!';\n  print(T.Name);\n"
     "  T.Size := 11; print(T.Size);\n  T.Size := 4; print(T.Size);\nend.",
     "Dim T\nSet T = Shelf.Things.Items(0)\nT.Name = T.Name & \"!\"\nprint T.Name\nT.Size = 11 : print T.Size\n"
     "T.Size = 4 : print T.Size",
     "TThing T = Shelf.Things.Items[0];\nT.Name = T.Name + \"!\";\nprint(T.Name);\nT.Size = 11; print(T.Size);\n"
     "T.Size = 4; print(T.Size);",
     "var T = Shelf.Things.Items[0];\nT.Name = T.Name + \"!\";\nprint(T.Name);\nT.Size = 11; print(T.Size);\n"
     "T.Size = 4; print(T.Size);",
     "alpha!|0|4"},
    {"AccessorRoutines",
     "begin\n  print(TThing__GetName(Shelf.Things.Items[1]));\n  TThing__PutName(Shelf.Things.Items[1], 'b2');\n"
     "  print(Shelf.Things.Items[1].Name);\nend.",
     "print TThing__GetName(Shelf.Things.Items(1))\nTThing__PutName Shelf.Things.Items(1), \"b2\"\n"
     "print Shelf.Things.Items(1).Name",
     "print(TThing__GetName(Shelf.Things.Items[1]));\nTThing__PutName(Shelf.Things.Items[1], \"b2\");\n"
     "print(Shelf.Things.Items[1].Name);",
     "print(TThing__GetName(Shelf.Things.Items[1]));\nTThing__PutName(Shelf.Things.Items[1], \"b2\");\n"
     "print(Shelf.Things.Items[1].Name);",
     "beta|b2"},
    {"VarAndDefaultParameters",
     "var N: string; T: TThing;\nbegin\n  T := Shelf.Things.Add('new'); print(T.Name);\n"
     "  T := Shelf.Things.Add('kid', 'T1'); print(T.Name);\n  if Shelf.Things.IsThing('T2', N) then print(N);\n"
     "  N := 'keep';\n  print(Shelf.Things.IsThing('nope', N)); print(N);\nend.",
     "Dim N, T\nSet T = Shelf.Things.Add(\"new\") : print T.Name\nSet T = Shelf.Things.Add(\"kid\", \"T1\") : print T.Name\n"
     "If Shelf.Things.IsThing(\"T2\", N) Then print N\nN = \"keep\"\nprint Shelf.Things.IsThing(\"nope\", N) : print N",
     "string N; TThing T;\nT = Shelf.Things.Add(\"new\"); print(T.Name);\nT = Shelf.Things.Add(\"kid\", \"T1\"); print(T.Name);\n"
     "if (Shelf.Things.IsThing(\"T2\", N)) print(N);\nN = \"keep\";\nprint(Shelf.Things.IsThing(\"nope\", N)); print(N);",
     "var N = \"\";\nvar T = Shelf.Things.Add(\"new\"); print(T.Name);\nT = Shelf.Things.Add(\"kid\", \"T1\"); print(T.Name);\n"
     "if (Shelf.Things.IsThing(\"T2\", N)) print(N);\nN = \"keep\";\nprint(Shelf.Things.IsThing(\"nope\", N) ? \"True\" : \"False\"); print(N);",
     "new|kid<T1|beta|False|keep"},
    {"ConstructorAndFree",
     "var S: TShelf;\nbegin\n  S := TShelf.Create;\n  S.Title := 'mine'; print(S.Title);\n  S.Free;\n  print('freed');\nend.",
     "Dim S\nSet S = TShelf.Create\nS.Title = \"mine\" : print S.Title\nS.Free\nprint \"freed\"",
     "TShelf S = TShelf.Create();\nS.Title = \"mine\"; print(S.Title);\nS.Free();\nprint(\"freed\");",
     "var S = new TShelf();\nS.Title = \"mine\"; print(S.Title);\nS.Free();\nprint(\"freed\");",
     "mine|freed"},
    {"FreedObjectIsARunError",
     "var S: TShelf;\nbegin\n  S := TShelf.Create;\n  S.Free;\n  print(S.Title);\nend.",
     "Dim S\nSet S = TShelf.Create\nS.Free\nprint S.Title",
     "TShelf S = TShelf.Create();\nS.Free();\nprint(S.Title);",
     "var S = TShelf.Create();\nS.Free();\nprint(S.Title);",
     "", "Title", "freed object"},
    {"ProgramObjectsCannotBeFreed",
     "begin\n  print('x');\n  Shelf.Free;\n  print('y');\nend.",
     "print \"x\"\nShelf.Free\nprint \"y\"",
     "print(\"x\");\nShelf.Free();\nprint(\"y\");",
     "print(\"x\");\nShelf.Free();\nprint(\"y\");",
     "x", "Shelf.Free", "Cannot free TShelf"},
    {"CollectionItemsCanBeFreed",
     "begin\n  Shelf.Things.Items[0].Free;\n  print(Shelf.Things.Count);\n  print(Shelf.Things.Items[0].ID);\nend.",
     "Shelf.Things.Items(0).Free\nprint Shelf.Things.Count\nprint Shelf.Things.Items(0).ID",
     "Shelf.Things.Items[0].Free();\nprint(Shelf.Things.Count);\nprint(Shelf.Things.Items[0].ID);",
     "Shelf.Things.Items[0].Free();\nprint(Shelf.Things.Count);\nprint(Shelf.Things.Items[0].ID);",
     "1|T2"},
    {"Enumerations",
     "var T: TThing;\nbegin\n  T := Shelf.Things.Items[0];\n  T.Kind := tkHuge;\n  print(T.Kind = tkHuge);\n"
     "  print(tkLarge); print(T.Kind);\nend.",
     "Dim T\nSet T = Shelf.Things.Items(0)\nT.Kind = tkHuge\nprint T.Kind = tkHuge\nprint tkLarge : print T.Kind",
     "TThing T = Shelf.Things.Items[0];\nT.Kind = tkHuge;\nprint(T.Kind == tkHuge ? \"True\" : \"False\");\n"
     "print(tkLarge); print(T.Kind);",
     "var T = Shelf.Things.Items[0];\nT.Kind = tkHuge;\nprint(T.Kind == tkHuge ? \"True\" : \"False\");\n"
     "print(tkLarge); print(T.Kind);",
     "True|1|2"},
    {"RecordsComeBackAsCopies",
     "var T: TThing; P: TPeriod;\nbegin\n  T := Shelf.Things.Items[0];\n  P := T.Period;\n  P.Days[3] := True;\n"
     "  print(T.Period.Days[3]);\n  T.Period := P;\n  print(T.Period.Days[3]);\n  P.Every := 5;\n"
     "  print(T.Period.Every);\nend.",
     "Dim T, P\nSet T = Shelf.Things.Items(0)\nP = T.Period\nP.Days(3) = True\nprint T.Period.Days(3)\n"
     "T.Period = P\nprint T.Period.Days(3)\nP.Every = 5\nprint T.Period.Every",
     "TThing T = Shelf.Things.Items[0];\nTPeriod P = T.Period;\nP.Days[3] = true;\nprint(T.Period.Days[3]);\n"
     "T.Period = P;\nprint(T.Period.Days[3]);\nP.Every = 5;\nprint(T.Period.Every);",
     "var T = Shelf.Things.Items[0];\nvar P = T.Period;\nP.Days[3] = true;\nprint(T.Period.Days[3] ? \"True\" : \"False\");\n"
     "T.Period = P;\nprint(T.Period.Days[3] ? \"True\" : \"False\");\nP.Every = 5;\nprint(T.Period.Every);",
     "False|True|1"},
    {"LoopOverCountAndItems",
     "var I: Integer;\nbegin\n  for I := 0 to Shelf.Things.Count - 1 do\n"
     "    print(IntToStr(I) + ':' + Shelf.Things.Items[I].ID + ':' + Shelf.Things.Items[I].ClassName);\nend.",
     "Dim I\nFor I = 0 To Shelf.Things.Count - 1\n  print I & \":\" & Shelf.Things.Items(I).ID & \":\" & Shelf.Things.Items(I).ClassName\nNext",
     "int I;\nfor (I = 0; I < Shelf.Things.Count; I++)\n"
     "  print(IntToStr(I) + \":\" + Shelf.Things.Items[I].ID + \":\" + Shelf.Things.Items[I].ClassName());",
     "for (var I = 0; I < Shelf.Things.Count; I++)\n"
     "  print(I + \":\" + Shelf.Things.Items[I].ID + \":\" + Shelf.Things.Items[I].ClassName());",
     "0:T1:TThing|1:T2:TThing"},
    {"HostExceptionsAreCaught",
     "begin\n  try\n    Shelf.Things.Items[0].Fail;\n    print('no');\n  except\n    on E: Exception do print('caught ' + E.Message);\n"
     "  end;\n  print('after');\nend.",
     "Try\n  Shelf.Things.Items(0).Fail\n  print \"no\"\nCatch E\n  print \"caught \" & E.Message\nEnd Try\nprint \"after\"",
     "try {\n  Shelf.Things.Items[0].Fail();\n  print(\"no\");\n} catch (E) {\n  print(\"caught \" + E.Message);\n}\nprint(\"after\");",
     "try {\n  Shelf.Things.Items[0].Fail();\n  print(\"no\");\n} catch (e) {\n  print(\"caught \" + e.message);\n}\nprint(\"after\");",
     "caught Thing refused|after"},
    {"UncaughtHostExceptionNamesTheCallingLine",
     "begin\n  print('a');\n  Shelf.Things.Items[5].Name := 'x';\nend.",
     "print \"a\"\nShelf.Things.Items(5).Name = \"x\"",
     "print(\"a\");\nShelf.Things.Items[5].Name = \"x\";",
     "print(\"a\");\nShelf.Things.Items[5].Name = \"x\";",
     "a", "Name", "List index out of bounds"},
    {"NamespacesRoutinesVariablesConstants",
     "begin\n  print(uFake.GetGUID); print(uOther.GetGUID); print(Twice(21));\n  print(TruncExt('/a/b.c.txt')); print(GetFileSize('abcd'));\n"
     "  print(UserFolder); UserFolder := '/x'; print(uFake.UserFolder); print(GUID_1);\nend.",
     "print uFake.GetGUID : print uOther.GetGUID : print Twice(21)\nprint TruncExt(\"/a/b.c.txt\") : print GetFileSize(\"abcd\")\n"
     "print UserFolder : UserFolder = \"/x\" : print uFake.UserFolder : print GUID_1",
     "print(uFake.GetGUID()); print(uOther.GetGUID()); print(Twice(21));\nprint(TruncExt(\"/a/b.c.txt\")); print(GetFileSize(\"abcd\"));\n"
     "print(UserFolder); UserFolder = \"/x\"; print(uFake.UserFolder); print(GUID_1);",
     "print(uFake.GetGUID()); print(uOther.GetGUID()); print(Twice(21));\nprint(TruncExt(\"/a/b.c.txt\")); print(GetFileSize(\"abcd\"));\n"
     "print(UserFolder); UserFolder = \"/x\"; print(uFake.UserFolder); print(GUID_1);",
     "F-guid|O-guid|42|b.c|4|/start|/x|{3B0D6A51}"},
    // a numeric For counting in a registered variable: each round goes through its setter, and what the
    // body stores there (through the variable) is where the next round counts on from
    {"ForCounterIsARegisteredVariable",
     "var S: Integer;\nbegin\n  Tally := 100;\n  for Tally := 1 to 4 do begin\n    S := S * 10 + Tally;\n"
     "    if Tally = 2 then Tally := 3;\n  end;\n  print(S, ' ', Tally);\n  for Tally := 2 downto 1 do print(Tally);\n"
     "  for Tally := 5 to 4 do print('never');\n  print(Tally);\nend.",
     "Dim S\nS = 0\nTally = 100\nFor Tally = 1 To 4\n  S = S * 10 + Tally\n  If Tally = 2 Then Tally = 3\nNext\n"
     "print S & \" \" & Tally\nFor Tally = 2 To 1 Step -1\n  print Tally\nNext\nFor Tally = 5 To 4\n  print \"never\"\nNext\n"
     "print Tally",
     nullptr, nullptr,
     "124 4|2|1|1"},
    // a counter that cannot be stored into: a constant (the module's own, a registered one), a read-only
    // registered variable
    {"ForCounterThatIsAConstant",
     "const N = 3;\nbegin\n  print('a');\n  for N := 1 to 2 do print('b');\nend.",
     "print \"a\"\nFor GUID_1 = 1 To 2\n  print \"b\"\nNext",
     nullptr, nullptr,
     "a", "for N|For GUID_1", "Left side cannot be assigned to"},
    {"ForCounterIsAReadOnlyVariable",
     "begin\n  for TallyLimit := 1 to 2 do print('b');\nend.",
     "For TallyLimit = 1 To 2\n  print \"b\"\nNext",
     nullptr, nullptr,
     "", "TallyLimit", "Cannot assign to the read-only variable 'TallyLimit'"},
    {"ReadOnlyPropertyIsRefused",
     "var T: TThing;\nbegin\n  T := Shelf.Things.Items[0];\n  print('before ' + T.ID);\n  T.ID := 'X';\n  print('after');\nend.",
     "Dim T\nSet T = Shelf.Things.Items(0)\nprint \"before \" & T.ID\nT.ID = \"X\"\nprint \"after\"",
     "TThing T = Shelf.Things.Items[0];\nprint(\"before \" + T.ID);\nT.ID = \"X\";\nprint(\"after\");",
     "var T = Shelf.Things.Items[0];\nprint(\"before \" + T.ID);\nT.ID = \"X\";\nprint(\"after\");",
     "before T1", "X", "read-only property 'ID'"},
    {"IndexedProperty",
     "var T: TThing;\nbegin\n  T := Shelf.Things.Items[0];\n  print(T.Files[1]);\n  T.Files[1] := 'c.txt';\n  print(T.Files[1]);\nend.",
     "Dim T\nSet T = Shelf.Things.Items(0)\nprint T.Files(1)\nT.Files(1) = \"c.txt\"\nprint T.Files(1)",
     "TThing T = Shelf.Things.Items[0];\nprint(T.Files[1]);\nT.Files[1] = \"c.txt\";\nprint(T.Files[1]);",
     "var T = Shelf.Things.Items[0];\nprint(T.Files[1]);\nT.Files[1] = \"c.txt\";\nprint(T.Files[1]);",
     "b.txt|c.txt"},
    {"UndeclaredVariableIsACompileError",
     "begin\n  print('never');\n  Y := 1;\nend.",
     "print \"never\"\n\nY = 1",
     "print(\"never\");\n\nY = 1;",
     nullptr, "", "Y", "Undeclared identifier", true},
    {"SyntaxErrorNamesItsLine",
     "begin\n  print('never');\n  if then;\nend.",
     "print \"never\"\n\nIf Then",
     "print(\"never\");\n\nif (;",
     "print(\"never\");\n\nvar = ;",
     "", "if |If |var =", "expected", true},
    {"StringsEscapesAndOneBasedIndex",
     "var S: string;\nbegin\n  print('a\\tb'); print(Copy('hello', 2, 3)); print(Pos('l', 'hello'));\n  S := 'abc'; print(S[1]);\n"
     "  print(UpperCase(S) + LowerCase('X') + Trim('  y ')); print(Length(S)); print(StrToInt('12') + 1);\nend.",
     "Dim S\nprint \"a\\tb\" : print Mid(\"hello\", 2, 3) : print Pos(\"l\", \"hello\")\nS = \"abc\" : print S(1)\n"
     "print UCase(S) & LCase(\"X\") & Trim(\"  y \") : print Len(S) : print StrToInt(\"12\") + 1",
     "string S;\nprint(\"a\\tb\"); print(Copy(\"hello\", 2, 3)); print(Pos(\"l\", \"hello\"));\nS = \"abc\"; print(S[1]);\n"
     "print(UpperCase(S) + LowerCase(\"X\") + Trim(\"  y \")); print(Length(S)); print(StrToInt(\"12\") + 1);",
     "var S;\nprint(\"a\\tb\"); print(Copy(\"hello\", 2, 3)); print(Pos(\"l\", \"hello\"));\nS = \"abc\"; print(S[1]);\n"
     "print(UpperCase(S) + LowerCase(\"X\") + Trim(\"  y \")); print(S.length); print(StrToInt(\"12\") + 1);",
     "a\tb|ell|3|a|ABCxy|3|13"},
    {"ScriptRaisesAndCatches",
     "begin\n  try\n    raise Exception.Create('boom');\n  except\n    on E: Exception do print(E.Message);\n  end;\n"
     "  try\n    print('body');\n  finally\n    print('finally');\n  end;\n  raise Exception.Create('left');\nend.",
     "Try\n  Throw \"boom\"\nCatch E\n  print E.Message\nEnd Try\nTry\n  print \"body\"\nFinally\n  print \"finally\"\nEnd Try\nThrow \"left\"",
     "try {\n  throw \"boom\";\n} catch (E) {\n  print(E.Message);\n}\ntry {\n  print(\"body\");\n} finally {\n  print(\"finally\");\n}\nthrow \"left\";",
     "try {\n  throw \"boom\";\n} catch (e) {\n  print(e);\n}\ntry {\n  print(\"body\");\n} finally {\n  print(\"finally\");\n}\nthrow \"left\";",
     "boom|body|finally", "left", "left"},
    {"RoutinesRecursionAndLoops",
     "function Fib(N: Integer): Integer;\nbegin\n  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);\nend;\n"
     "procedure Twice2(var X: Integer);\nbegin\n  X := X * 2;\nend;\n"
     "var I, S: Integer;\nbegin\n  S := 0; I := 0;\n  while I < 5 do begin I := I + 1; if I = 2 then continue; S := S + I; end;\n"
     "  repeat I := I - 1 until I = 0;\n  Twice2(S);\n  print(Fib(15)); print(S); print(7 div 2); print(7 mod 3); print(7 / 2);\n"
     "  case S of 1..10: print('small'); 26: print('26'); else print('other'); end;\nend.",
     "Function Fib(N)\n  If N < 2 Then\n    Fib = N\n  Else\n    Fib = Fib(N - 1) + Fib(N - 2)\n  End If\nEnd Function\n"
     "Sub Twice2(ByRef X)\n  X = X * 2\nEnd Sub\nDim I, S\nS = 0 : I = 0\nDo While I < 5\n  I = I + 1\n  If I <> 2 Then S = S + I\nLoop\n"
     "Do\n  I = I - 1\nLoop Until I = 0\nTwice2 S\nprint Fib(15) : print S : print 7 \\ 2 : print 7 Mod 3 : print 7 / 2\n"
     "Select Case S\n  Case 1 To 10\n    print \"small\"\n  Case 26\n    print \"26\"\n  Case Else\n    print \"other\"\nEnd Select",
     "int Fib(int N) {\n  if (N < 2) return N;\n  return Fib(N - 1) + Fib(N - 2);\n}\nvoid Twice2(int &X) { X = X * 2; }\n"
     "int I = 0, S = 0;\nwhile (I < 5) { I++; if (I == 2) continue; S += I; }\ndo { I--; } while (I != 0);\nTwice2(S);\n"
     "print(Fib(15)); print(S); print(7 / 2); print(7 % 3); print(7.0 / 2);\n"
     "switch (S) { case 26: print(\"26\"); break; default: print(\"other\"); }",
     "function Fib(N) {\n  if (N < 2) return N;\n  return Fib(N - 1) + Fib(N - 2);\n}\nvar box = [0];\nfunction Twice2(b) { b[0] = b[0] * 2; }\n"
     "var I = 0, S = 0;\nwhile (I < 5) { I++; if (I == 2) continue; S += I; }\ndo { I--; } while (I != 0);\nbox[0] = S; Twice2(box); S = box[0];\n"
     "print(Fib(15)); print(S); print(Trunc(7 / 2)); print(7 % 3); print(7 / 2);\n"
     "switch (S) { case 26: print(\"26\"); break; default: print(\"other\"); }",
     "610|26|3|1|3.5|26"},
    {"DeepRecursionIsAStackOverflow",
     "function F(N: Integer): Integer;\nbegin\n  Result := F(N + 1);\nend;\nbegin\n  F(0);\nend.",
     "Function F(N)\n  F = F(N + 1)\nEnd Function\nF 0",
     "int F(int N) {\n  return F(N + 1);\n}\nF(0);",
     "function f(n) { return f(n + 1); }\nf(0);",
     "", "(N + 1)|(n + 1)", "Stack overflow"},
    {"LoopCounterDeclaredInsideAFunction",
     "var I: Integer;\nfunction Sum(N: Integer): Integer;\nvar I: Integer;\nbegin\n  Result := 0;\n"
     "  for I := 1 to N do\n    Result := Result + I;\nend;\nbegin\n  I := 99;\n  print(Sum(10));\n  print(I);\nend.",
     "Dim I\nFunction Sum(N)\n  Dim S, I\n  S = 0\n  For I = 1 To N\n    S = S + I\n  Next\n  Sum = S\nEnd Function\n"
     "I = 99\nprint Sum(10)\nprint I",
     "int i = 99;\nint sum(int n) {\n  int s = 0;\n  for (int i = 1; i <= n; i++) s += i;\n  if (s > 0) { int k = s; s = k; }\n"
     "  while (n > 100) { int j = 1; n -= j; }\n  return s;\n}\nprint(sum(10));\nprint(i);",
     "var i = 99;\nfunction sum(n) {\n  var s = 0;\n  for (var i = 1; i <= n; i++) s += i;\n  if (s > 0) { var k = s; }\n"
     "  return k;\n}\nprint(sum(10));\nprint(i);",
     "55|99"},
    {"IntegersWrapAt32Bits",
     "var I: Integer;\nbegin\n  I := 2147483647;\n  I := I + 1; print(I);\n  print(65536 * 65536);\n  print(-2147483647 - 2);\n"
     "  Inc(I, -1); print(I);\n  print(1 shl 31); print(-16 shr 28);\nend.",
     nullptr,
     "int i = 2147483647;\ni = i + 1; print(i);\nprint(65536 * 65536);\nprint(-2147483647 - 2);\ni--; print(i);\n"
     "print(1 << 31); print(-16 >> 28 & 15);",
     nullptr,
     "-2147483648|0|2147483647|2147483647|-2147483648|15"},
    {"IntegersGrowPast32Bits",
     nullptr,
     "Dim I\nI = 2147483647\nI = I + 1 : print I\nprint 65536 * 65536\nprint -2147483647 - 2\nI = I - 1 : print I",
     nullptr,
     "var i = 2147483647;\ni = i + 1; print(i);\nprint(65536 * 65536);\nprint(-2147483647 - 2);\ni--; print(i);",
     "2147483648|4294967296|-2147483649|2147483647"},
    {"ShiftsKeepTheSign",
     nullptr, nullptr,
     "int a = -16;\nprint(a >> 2); print(-16 >> 2); print(1 << 31); print(3 << 30); print(-1 >> 31);",
     "var a = -16;\nprint(a >> 2); print(-16 >> 2); print(1 << 31); print(3 << 30); print(-1 >> 31);",
     "-4|-4|-2147483648|-1073741824|-1"},
    {"JavaScriptBitOperatorsWorkOn32Bits", nullptr, nullptr, nullptr,
     "print(-16 >>> 28); print(4294967297 | 0); print(~5); var x = 0x7fffffff; x <<= 1; print(x);",
     "15|1|-6|-2"},
    {"JavaScriptObjectLiterals", nullptr, nullptr, nullptr,
     "var note = {title: \"Plan\", \"tags\": [\"a\", \"b\"], meta: {words: 3}};\n"
     "print(note.title + \" \" + note[\"tags\"][1] + \" \" + note.meta.words + \" \" + note.missing);\n"
     "note.meta.words += 2; note.done = true; note[\"due day\"] = 7;\n"
     "var keys = [];\n"
     "for (var k in note) keys.push(k);\n"
     "print(keys.join(\",\"));\n"
     "var same = note; same.title = \"Trip\";\n"
     "print(note.title + \" \" + (same === note) + \" \" + typeof note + \" \" + (\"x\" + {}));\n"
     "function count(o) { var n = 0; for (var k in o) n++; return n; }\n"
     "print(count({}) + \" \" + count({a: 1, b: {c: 2}}) + \" \" + note.hasOwnProperty(\"done\"));",
     "Plan b 3 undefined|title,tags,meta,done,due day|Trip true object x[object Object]|0 2 true"},
    {"JavaScriptFunctionValuesAndClosures", nullptr, nullptr, nullptr,
     "var inc = function(x) { return x + 1; };\n"
     "function apply(f, v) { return f(v); }\n"
     "function compose(f, g) { return function(x) { return f(g(x)); }; }\n"
     "print(apply(inc, 1) + \" \" + compose(inc, function(x) { return x * 10; })(4));\n"
     "function makeCounter() {\n"
     "  var count = 0;\n"
     "  return function() { count++; return count; };\n"
     "}\n"
     "var c1 = makeCounter(), c2 = makeCounter();\n"
     "c1(); c1();\n"
     "print(c1() + \" \" + c2());\n"
     "function later() {\n"
     "  var fs = [];\n"
     "  for (var i = 0; i < 3; i++) fs.push(function() { return i; });\n"
     "  var total = 0;\n"
     "  [1, 2, 3].forEach(function(x) { total += x; });\n"
     "  return fs[0]() + \" \" + total;\n"
     "}\n"
     "print(later());\n"
     "var square = x => x * x, add = (a, b) => { return a + b; };\n"
     "print(square(7) + \" \" + add(2, 3) + \" \" + typeof inc);\n"
     "function bank() {\n"
     "  var balance = 10;\n"
     "  return {deposit: function(n) { balance += n; return balance; }, get: function() { return balance; }};\n"
     "}\n"
     "var acct = bank(); acct.deposit(5);\n"
     "print(acct.get());",
     "2 41|3 1|3 6|49 5 function|15"},
    {"JavaScriptArrayMethodsWithCallbacks", nullptr, nullptr, nullptr,
     "var a = [5, 1, 4, 2, 3];\n"
     "print(a.map(function(x) { return x * 2; }).join(\",\"));\n"
     "print(a.filter(function(x) { return x % 2 == 1; }).join(\",\"));\n"
     "a.sort(function(x, y) { return y - x; });\n"
     "print(a.join(\",\"));\n"
     "var sum = 0; a.forEach(function(x, i) { sum += x * i; }); print(sum);\n"
     "print([10, 9, 1, 100].sort().join(\",\"));\n"
     "print(a.pop() + \" \" + a.shift() + \" \" + a.join(\",\") + \" \" + a.length);\n"
     "print(a.indexOf(3) + \" \" + a.indexOf(9) + \" \" + a.slice(1).join(\",\") + \" \" + a.slice(-2, -1).join(\",\"));\n"
     "var removed = a.splice(1, 1, \"p\", \"q\");\n"
     "print(removed.join(\",\") + \" \" + a.join(\",\") + \" \" + a.length);\n"
     "a.unshift(0); a.push(9);\n"
     "print(a.join(\"-\") + \" \" + a.reduce(function(s, x) { return s + x; }, \"\"));\n"
     "print([3, 1, 2].sort(function(a, b) { return a - b; }).concat([7], 8).join(\" \") + \" \" + [1, 2, 3].some(x => x > 2) + \" \" + [1, 2, 3].every(x => x > 2));",
     "10,2,8,4,6|5,1,3|5,4,3,2,1|20|1,10,100,9|1 5 4,3,2 3|1 -1 3,2 3|3 4,p,q,2 4|0-4-p-q-2-9 04pq29|1 2 3 7 8 true false"},
    {"JavaScriptStringMethodsCountFromZero", nullptr, nullptr, nullptr,
     "var s = \"Hello, World\";\n"
     "print(s.indexOf(\"o\") + \" \" + s.indexOf(\"o\", 5) + \" \" + s.lastIndexOf(\"o\") + \" \" + s.indexOf(\"z\"));\n"
     "print(s.substring(7) + \"|\" + s.substring(5, 0) + \"|\" + s.substr(7, 3) + \"|\" + s.substr(-5, 2) + \"|\" + s.slice(-5) + \"|\" + s.slice(0, -7));\n"
     "print(s.split(\", \").join(\"+\") + \" \" + \"a,b,,c\".split(\",\").length + \" \" + \"abc\".split(\"\").join(\".\"));\n"
     "print(s.toUpperCase() + \" \" + s.toLowerCase() + \" [\" + \"  pad \".trim() + \"]\");\n"
     "print(s.replace(\"l\", \"L\") + \" \" + s.charAt(4) + s.charAt(99) + \" \" + s.charCodeAt(0) + \" \" + s.length);\n"
     "var words = \"the quick brown fox\".split(\" \"), caps = [];\n"
     "for (var i = 0; i < words.length; i++) caps.push(words[i].charAt(0).toUpperCase() + words[i].substring(1));\n"
     "print(caps.join(\" \"));",
     "4 8 8 -1|World|Hello|Wor|Wo|World|Hello|Hello+World 4 a.b.c|HELLO, WORLD hello, world [pad]|HeLlo, World o 72 12|The Quick Brown Fox"},
    {"JavaScriptDate", nullptr, nullptr, nullptr,
     "var d = new Date(2024, 1, 29, 13, 5, 7);\n"
     "print(d.getFullYear() + \"-\" + (d.getMonth() + 1) + \"-\" + d.getDate() + \" \" + d.getHours() + \":\" + d.getMinutes() + \":\" + d.getSeconds() + \" day \" + d.getDay());\n"
     "var march = new Date(2024, 2, 1);\n"
     "print((march.getTime() - new Date(2024, 1, 1).getTime()) / 86400000 + \" \" + (march > d) + \" \" + new Date(2023, 12, 1).getFullYear() + \" \" + new Date(2024, 0, 0).getDate());\n"
     "var now = new Date();\n"
     "print((now.getFullYear() >= 2024) + \" \" + (Math.abs(Date.now() - now.getTime()) < 60000) + \" \" + (d.toString().indexOf(\"Thu Feb 29 2024 13:05:07\") == 0));",
     "2024-2-29 13:5:7 day 4|29 true 2024 31|true true true"},
    {"CCastsTruncateAndWrap", nullptr, nullptr,
     "double x = 3.99;\n"
     "int n = (int)x;\n"
     "printf(\"%d %d %d\\n\", n, (int)-2.7, (int)(7 / 2.0));\n"
     "double h = (double)7 / 2;\n"
     "printf(\"%g %d %g\\n\", h, 7 / 2, (float)0.1 == 0.1 ? 1.0 : 0.0);\n"
     "printf(\"%d %d %d %u\\n\", (char)300, (unsigned char)300, (short)70000, (unsigned int)-1);\n"
     "char* s = (char*)\"abc\";\n"
     "printf(\"%s %d %d\\n\", s, (int)(x * 10) % 7, (int)'A');",
     nullptr,
     "3 -2 3|3.5 3 0|44 44 4464 4294967295|abc 4 65"},
    {"JavaScriptJson", nullptr, nullptr, nullptr,
     "var note = {title: \"Plan \\\"A\\\"\", tags: [\"x\", \"y\"], done: false, due: null, skip: undefined};\n"
     "print(JSON.stringify(note));\n"
     "print(JSON.stringify({list: [1, {n: 2}]}, null, 2).split(\"\\n\").join(\"/\"));\n"
     "var back = JSON.parse('{\"z\": 1, \"a\": [true, 2.5, \"s\\\\n\"], \"o\": {}}');\n"
     "var keys = []; for (var k in back) keys.push(k);\n"
     "print(keys.join(\",\") + \" \" + back.a[1] + \" \" + back.a.length + \" \" + JSON.stringify(back.o));\n"
     "try { JSON.parse(\"{oops}\"); } catch (e) { print(\"bad JSON\"); }\n"
     "console.log({a: 1, b: \"two\", c: [3, 4]}, [], {});",
     "{\"title\":\"Plan \\\"A\\\"\",\"tags\":[\"x\",\"y\"],\"done\":false,\"due\":null}|{/  \"list\": [/    1,/    {/      \"n\": 2/    }/  ]/}|z,a,o 2.5 3 {}|bad JSON|{ a: 1, b: 'two', c: [ 3, 4 ] } [] {}"},
    {"JavaScriptNestedFunctionsAreClosures", nullptr, nullptr, nullptr,
     "function report(items) {\n"
     "  var count = 0;\n"
     "  function add(x) { count += x; }\n"
     "  items.forEach(add);\n"
     "  function describe() { return \"count \" + count; }\n"
     "  return describe();\n"
     "}\n"
     "print(report([1, 2, 3]));\n"
     "function fact(n) {\n"
     "  function go(k, acc) { return k <= 1 ? acc : go(k - 1, acc * k); }\n"
     "  return go(n, 1);\n"
     "}\n"
     "var f = fact;\n"
     "print(f(10) + \" \" + (f === fact) + \" \" + (typeof go));",
     "count 6|3628800 true undefined"},
    {"CArrayInitializers", nullptr, nullptr,
     "int a[5] = {3, 1, 2};\n"
     "int b[] = {10, 20, 30};\n"
     "double d[3] = {1.5};\n"
     "int total = 0;\n"
     "for (int i = 0; i < 5; i++) total += a[i];\n"
     "printf(\"%d %d %d %g %g\\n\", total, b[2], a[4], d[0], d[2]);",
     nullptr,
     "6 30 0 1.5 0"},
    // Objects and closures that reach themselves are freed when the run ends (the sanitizer build sees it).
    {"JavaScriptSelfReachingObjectsAndClosures", nullptr, nullptr, nullptr,
     "var o = {name: \"loop\"}; o.self = o;\nfunction countdown(n) {\n  var step = function(k) { return k <= 0 ? 0 : 1 + step(k - 1); };\n"
     "  return step(n);\n}\nvar parsed = JSON.parse('{\"a\": {}}'); parsed.a.up = parsed;\n"
     "print(o.self.self.name + \" \" + countdown(5) + \" \" + (parsed.a.up === parsed));",
     "loop 5 true"},
    {"JavaScriptCallingANonFunction", nullptr, nullptr, nullptr,
     "var o = {a: 1};\nprint(o.a);\no.a();",
     "1", "o.a()", "'a' is not a function"},
    {"JavaScriptErrorInACallbackNamesItsLine", nullptr, nullptr, nullptr,
     "var a = [1, 2];\na.forEach(function(x) {\n  print(x);\n  var n = null;\n  print(n.size);\n});",
     "1", "n.size", "nil object"},
    {"JavaScriptClassIsNamed", nullptr, nullptr, nullptr,
     "var a = 1;\nclass Note {\n}", "", "class", "Classes ('class') are not supported in paxJavaScript", true},
    {"JavaScriptRegexLiteralIsNamed", nullptr, nullptr, nullptr,
     "var s = \"abc\";\nvar found = s.match(/b+/);", "", "match", "Regular expression literals", true},
    {"JavaScriptTemplateLiteralIsNamed", nullptr, nullptr, nullptr,
     "var n = 2;\nvar s = `n is ${n}`;", "", "var s", "Template literals", true},
    {"JavaScriptThisIsNamed", nullptr, nullptr, nullptr,
     "function Note(t) {\n  this.title = t;\n}", "", "this.", "'this' is not supported", true},
    {"CStructIsNamed", nullptr, nullptr,
     "int n = 1;\nstruct Point { int x; int y; };", nullptr, "", "struct", "Structure definitions ('struct') are not supported in paxC", true},
    {"CPointerArithmeticIsNamed", nullptr, nullptr,
     "int a[3];\nint n = *(a + 1);", nullptr, "", "*(a", "Pointers", true},
    {"AppendingInEveryPhrasing",
     "var S, X: string; I: Integer;\nfunction Touch: string;\nbegin\n  S := 'lost'; Result := '!';\nend;\n"
     "begin\n  X := 'c';\n  for I := 1 to 3 do S := S + 'ab' + X;\n  print(S);\n  S := S + IntToStr(7) + 'z'; print(S);\n"
     "  S := 'k'; S := S + Touch + 'e'; print(S);\nend.",
     "Dim S, X, I\nFunction Touch()\n  S = \"lost\" : Touch = \"!\"\nEnd Function\nX = \"c\"\nS = \"\"\n"
     "For I = 1 To 3\n  S = S & \"ab\" & X\nNext\nprint S\nS = S & 7 & \"z\" : print S\nS = \"k\" : S = S & Touch() & \"e\" : print S",
     "string S = \"\", X = \"c\";\nstring Touch() { S = \"lost\"; return \"!\"; }\n"
     "for (int i = 1; i <= 3; i++) S = S + \"ab\" + X;\nprint(S);\nS = S + IntToStr(7) + \"z\"; print(S);\n"
     "S = \"k\"; S = S + Touch() + \"e\"; print(S);",
     "var S = \"\", X = \"c\";\nfunction Touch() { S = \"lost\"; return \"!\"; }\n"
     "for (var i = 1; i <= 3; i++) S = S + \"ab\" + X;\nprint(S);\nS = S + 7 + \"z\"; print(S);\n"
     "S = \"k\"; S = S + Touch() + \"e\"; print(S);",
     "abcabcabc|abcabcabc7z|k!e"},
    {"PascalEverydayLibrary",
     "var Y, M, D, N: Integer; S: string;\nbegin\n  print(Format('%d notes, %s, %.1f, %5s|', [3, 'ok', 2.5, 'ab']));\n"
     "  print(FormatDateTime('yyyy-mm-dd hh:nn', EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0)));\n"
     "  DecodeDate(EncodeDate(2024, 2, 29), Y, M, D); print(IntToStr(Y) + '/' + IntToStr(M) + '/' + IntToStr(D));\n"
     "  S := StringReplace('a-b-c', '-', '+', [rfReplaceAll]); print(S);\n  Delete(S, 2, 1); Insert('XY', S, 1); print(S);\n"
     "  N := 5; Inc(N); Dec(N, 2); print(N);\n  print(Trunc(Sqrt(16))); print(Round(2.5));\n"
     "  print(Copy(UpperCase(Trim('  hello ')), 2, 3)); print(Pos('lo', 'hello')); print(StrToIntDef('x', 7));\nend.",
     nullptr, nullptr, nullptr,
     "3 notes, ok, 2.5,    ab||2024-02-29 13:05|2024/2/29|a+b+c|XYab+c|4|4|2|ELL|4|7"},
    {"BasicEverydayLibrary", nullptr,
     "Dim A\nA = Split(\"red,green,blue\", \",\")\nprint UBound(A) & \" \" & LBound(A)\nprint Join(A, \"+\")\n"
     "print Replace(\"a-b-c\", \"-\", \"\")\nprint Left(\"hello\", 2) & Right(\"hello\", 2) & Mid(\"hello\", 2, 3) & InStr(\"hello\", \"l\")\n"
     "print UCase(\"x\") & LCase(\"Y\") & Len(\"abc\") & Trim(\"  t  \")\nprint CInt(\"42\") + 1\nprint CDbl(\"2.5\") * 2\n"
     "print Format(3.14159, \"0.00\")\nprint Format(EncodeDate(2024, 3, 5), \"yyyy-mm-dd\")",
     nullptr, nullptr,
     "2 0|red+green+blue|abc|heloell3|Xy3t|43|5|3.14|2024-03-05"},
    {"CEverydayLibrary", nullptr, nullptr,
     "int main() {\n  printf(\"%d items, %s!\\n\", 3, \"ok\");\n  printf(\"%5.2f|%-4s|%03d|%x\\n\", 3.14159, \"ab\", 7, 255);\n"
     "  string s = sprintf(\"%s-%d\", \"n\", 42);\n  printf(\"%s %d %d\\n\", s, strlen(s), strcmp(\"a\", \"b\"));\n"
     "  printf(\"%d %f\\n\", atoi(\"12abc\") + 1, atof(\"2.5\"));\n  printf(\"%d %d\", abs(-5), sqrt(16.0));\n  return 0;\n}",
     nullptr,
     "3 items, ok!| 3.14|ab  |007|ff|n-42 4 -1|13 2.500000|5 4"},
    {"JavaScriptEverydayLibrary", nullptr, nullptr, nullptr,
     "console.log(\"a\", 1, true);\nconsole.log(Math.max(3, 7), Math.floor(2.7), Math.round(2.5), Math.abs(-3), Math.sqrt(9), Math.PI > 3);\n"
     "console.log(parseInt(\"42px\") + 1, parseFloat(\"2.5e1\"), isNaN(parseInt(\"x\")));\nvar s = \"Hello, World\";\n"
     "console.log(s.toUpperCase(), s.indexOf(\"World\"), s.substring(0, 5), s.charAt(1), s.length);\n"
     "var a = [3, 1, 2]; a.push(5); console.log(a.join(\"-\"), a.length);\n"
     "try { throw new Error(\"bad thing\"); } catch (e) { console.log(e.message); }\nthrow new Error(\"left \" + a.length);",
     "a 1 true|7 2 3 3 3 true|43 25 true|HELLO, WORLD 7 Hello e 12|3-1-2-5 4|bad thing", "Error(\"left", "left 4"},
    // op= on an element or a member reads and stores one place: what leads to it is evaluated once.
    {"CompoundAssignmentEvaluatesItsTargetOnce",
     "var A: array of Integer; N: Integer;\nfunction F(): Integer;\nbegin\n  N := N + 1;\n  Result := 1;\nend;\n"
     "begin\n  SetLength(A, 3);\n  A[F()] += 5;\n  A[F()] -= 2;\n  print(A[1]); print(N);\n"
     "  Shelf.Things.Items[F()].Name += '!';\n  print(Shelf.Things.Items[1].Name); print(N);\nend.",
     "Dim A(3), N\nFunction F()\n  N = N + 1\n  F = 1\nEnd Function\nA(F()) += 5\nA(F()) -= 2\n"
     "print A(1) : print N\nShelf.Things.Items(F()).Name &= \"!\"\nprint Shelf.Things.Items(1).Name : print N",
     "int a[3];\nint n = 0;\nint f() { n++; return 1; }\na[f()] += 5;\na[f()] -= 2;\nprint(a[1]); print(n);\n"
     "Shelf.Things.Items[f()].Name += \"!\";\nprint(Shelf.Things.Items[1].Name); print(n);",
     "var a = [0, 0, 0];\nvar n = 0;\nfunction f() { n++; return 1; }\na[f()] += 5;\na[f()] -= 2;\nprint(a[1]); print(n);\n"
     "Shelf.Things.Items[f()].Name += \"!\";\nprint(Shelf.Things.Items[1].Name); print(n);",
     "3|2|beta!|3"},
    // ++, -- and op= used as values on elements: what leads to the element is evaluated once.
    {"IncDecAndAssignedValuesEvaluateTheirTargetOnce", nullptr, nullptr,
     "int a[3];\nint n = 0;\nint f() { n++; return 1; }\nint x = a[f()]++;\nint y = ++a[f()];\nint z = (a[f()] *= 3);\n"
     "print(x, y, z, a[1], n);",
     "var a = [0, 0];\nvar n = 0;\nfunction f() { n++; return 1; }\nvar x = a[f()]++;\nvar y = ++a[f()];\n"
     "var z = (a[f()] *= 3);\nprint(x, y, z, a[1], n);",
     "02663"},
    {"JavaScriptUpdatesEvaluateTheirTargetOnce", nullptr, nullptr, nullptr,
     "var n = 0;\nfunction f() { n++; return 1; }\nvar o = {k: [1, 2], m: {}};\n"
     "o.k[f()] += 10; o.m[f()] = 1; o.m[f()] += 4; f() + o.k[f()]--;\nprint(o.k[1], o.m[1], n);\n"
     "function g() { n++; return o; }\ng().k[0] -= 1; g().m[\"s\"] = \"a\"; g().m.s += \"b\";\nprint(o.k[0], o.m.s, n);",
     "1155|0ab8"},
    // On Error Resume Next goes on with the next statement, Err tells what failed; GoTo 0 ends it.
    {"BasicOnErrorResumeNext", nullptr,
     R"(Dim A(3), X
On Error Resume Next
X = 1 \ 0
print Err.Number & " " & Err.Description
X = A(7)
print Err.Number
If True Then
  X = Nothing.Name
  print "same block " & Err.Number
End If
Err.Clear
print Err.Number & "[" & Err.Description & "]"
On Error GoTo 0
print "on"
X = A(9)
print "never")",
     nullptr, nullptr, "11 Division by zero|9|same block 91|0[]|on", "X = A(9)", "out of bounds"},
    // On Error GoTo jumps to the routine's label from inside any block; each routine has its own handler.
    {"BasicOnErrorGoToLabel", nullptr,
     R"(Sub Risky(N)
  On Error GoTo Fail
  print "start " & N
  If N > 1 Then
    Dim A(2)
    A(N) = 1
  End If
  print "done " & N
  Exit Sub
Fail:
  print "caught " & Err.Number
End Sub
Function Inner()
  Inner = 1 \ 0
End Function
Sub Outer()
  On Error Resume Next
  print "got " & Inner()
  print "after " & Err.Number
End Sub
Risky 1
Risky 5
Outer
Dim X
X = Inner())",
     nullptr, nullptr, "start 1|done 1|start 5|caught 9|after 11", "Inner = 1", "by zero"},
    {"BasicOnErrorGoToNeedsALabelOnTheRoutinesLevel", nullptr,
     "Sub S()\n  On Error GoTo Handler\n  If True Then\nHandler:\n    print 1\n  End If\nEnd Sub",
     nullptr, nullptr, "", "GoTo Handler", "Label 'Handler' not found", true},
    // For Each over an array, a string list of the program and a collection's Items; ReDim resizes.
    {"BasicForEachAndReDim", nullptr,
     R"(Dim A, T, S
A = Split("x,y,z", ",")
For Each S In A
  If S = "z" Then Exit For
  print S
Next
For Each T In Shelf.Things
  print T.Name
Next T
ReDim A(2)
print UBound(A) & "[" & A(0) & "]"
A(1) = "kept"
ReDim Preserve A(4)
print UBound(A) & A(1)
For Each S In 42
Next)",
     nullptr, nullptr, "x|y|alpha|beta|1[]|3kept", "For Each S In 42", "needs an array, a string or a collection"},
    // Records as types of the script: copies into and out of routines, var parameters, arrays of them.
    {"PascalRecordsAndTypes",
     R"(type
  TPoint = record
    X, Y: Integer;
  end;
  TLine = record A, B: TPoint; Name: string end;
  TPoints = array of TPoint;
  TColour = (Red, Green, Blue);
var P, Q: TPoint; A: TPoints; L: TLine; I: Integer; C: TColour;
function Moved(P: TPoint; D: Integer): TPoint;
begin
  P.X := P.X + D;
  Result := P;
end;
procedure Grow(var P: TPoint);
begin
  P.Y := P.Y + 10;
end;
begin
  P.X := 1; P.Y := 2;
  Q := Moved(P, 5);
  print(IntToStr(P.X) + ',' + IntToStr(Q.X));
  Q.Y := 7; print(P.Y);
  Grow(P); print(P.Y);
  SetLength(A, 3);
  for I := Low(A) to High(A) do begin A[I].X := I * I; A[I].Y := -I; end;
  P := A[2]; P.X := 99;
  print(IntToStr(Length(A)) + ' ' + IntToStr(A[2].X) + ' ' + IntToStr(A[1].Y));
  A[0] := Q; Q.X := 77; print(A[0].X);
  L.B.X := 3; L.Name := 'diag'; L.A := L.B; L.B.X := 4;
  print(L.Name + IntToStr(L.A.X) + IntToStr(L.B.X));
  C := Blue; print(Ord(C) + Ord(Green));
  print(P.Z);
end.)",
     nullptr, nullptr, nullptr, "1,6|2|12|3 4 -1|6|diag34|3", "print(P.Z)", "Unknown field 'Z'"},
    {"PascalForIn",
     "var S: string; T: TThing; A: array of Integer; N: Integer;\nbegin\n  for S in 'ab' do print(S);\n"
     "  for T in Shelf.Things do print(T.Name);\n  SetLength(A, 2); A[1] := 5;\n  for N in A do print(N);\nend.",
     nullptr, nullptr, nullptr, "a|b|alpha|beta|0|5"},
    // Constructs the dialects lack are refused by name, on their line.
    {"PascalClassTypesAreRefusedByName",
     "type\n  TNum = Integer;\n  TShape = class\n    W: Integer;\n  end;\nbegin\nend.",
     nullptr, nullptr, nullptr, "", "TShape = class", "Classes are not supported", true},
    {"SetsAreRefusedByName",
     "type\n  TDays = set of 1..7;\nbegin\nend.",
     nullptr, nullptr, nullptr, "", "set of", "Sets are not supported", true},
    {"SetMembershipIsRefusedByName",
     "var C: string;\nbegin\n  C := 'a';\n  if C in ['a', 'b'] then\n    print(C);\nend.",
     nullptr, nullptr, nullptr, "", "C in [", "Sets are not supported", true},
    {"GotoIsRefusedByName",
     "label 1;\nbegin\n  print(1);\nend.",
     nullptr, nullptr, nullptr, "", "label 1", "'goto' are not supported", true},
    {"WithIsRefusedByName",
     "var P: Integer;\nbegin\n  P := 1;\n  with P do\n    print(1);\nend.",
     "Dim P\nSet P = Shelf\nWith P\n  print .Things.Count\nEnd With",
     nullptr, nullptr, "", "with P|With P", "'with' is not supported", true},
    {"GoSubAndGoToAreRefusedByName", nullptr,
     "print 1\nGoSub Below\nBelow:\nprint 2",
     nullptr, nullptr, "", "GoSub", "'GoSub' is not supported", true},
    {"BasicClassIsRefusedByName", nullptr,
     "Dim X\nClass Account\n  Dim Balance\nEnd Class",
     nullptr, nullptr, "", "Class Account", "'Class' is not supported", true},
    // x += f() with the variable a number and f giving no integer: f runs once
    {"CompoundAssignmentEvaluatesOnce", nullptr, nullptr, nullptr,
     "var n = 1;\nfunction f() { print(\"f\"); return 0.5; }\nn += f();\nprint(n);\n"
     "var t = 2;\nfunction g() { print(\"g\"); return \"x\"; }\nt += g();\nprint(t);",
     "f|1.5|g|2x"},
    // a default value may use the parameters before it: worked out in the called routine's frame, from
    // the program's top level, from a routine (JavaScript: through a function value)
    {"DefaultValuesSeeEarlierParameters",
     "function F(A: Integer; B: Integer = A + 1): Integer;\nbegin\n  Result := A * 10 + B;\nend;\n"
     "function G(X: Integer): Integer;\nbegin\n  Result := F(X + 1);\nend;\nbegin\n  print(F(1), F(1, 5), G(3));\nend.",
     "Function F(A, Optional B = A + 1)\n  F = A * 10 + B\nEnd Function\nFunction G(X)\n  G = F(X + 1)\nEnd Function\n"
     "print F(1), F(1, 5), G(3)",
     "int F(int A, int B = A + 1) { return A * 10 + B; }\nint G(int X) { return F(X + 1); }\nprint(F(1), F(1, 5), G(3));",
     "function F(A, B = A + 1) { return A * 10 + B; }\nfunction G(X) { var H = F; return H(X + 1); }\n"
     "print(F(1), F(1, 5), G(3));",
     "121545", nullptr},
    {"NewNeedsAClass", nullptr, nullptr, nullptr,
     "function F() { return 1; }\nprint(F());\nvar v = new F();\nprint(\"no\");",
     "1", "new F", "'new' needs a class"},
    {"TypeCastChecksTheClass",
     "var T: TThing;\nbegin\n  T := TThing(Shelf.Things.Items[0]);\n  print(T.Name);\n"
     "  print(TShelf(T).Title);\nend.",
     "Dim T\nSet T = TThing(Shelf.Things.Items(0))\nprint T.Name\nprint TShelf(T).Title",
     "TThing T = TThing(Shelf.Things.Items[0]);\nprint(T.Name);\nprint(TShelf(T).Title);",
     "var T = TThing(Shelf.Things.Items[0]);\nprint(T.Name);\nprint(TShelf(T).Title);",
     "alpha", "TShelf(T)", "Invalid class typecast"},
    // a built-in routine's var parameter takes a variable, an element or a field, nothing else
    {"BuiltinVarParameterNeedsAVariable",
     "function Two: Integer;\nbegin\n  Result := 2;\nend;\nvar N: Integer;\nbegin\n  Inc(N);\n  print(N);\n  Inc(Two);\nend.",
     "Function Two()\n  Two = 2\nEnd Function\nDim N\nN = 0\nInc N\nprint N\nInc Two()",
     "int Two() { return 2; }\nint N = 0;\nInc(N);\nprint(N);\nInc(Two());",
     nullptr,
     "1", "Inc(Two)|Inc Two()|Inc(Two())", "Variable required for 'Inc'"},
    // an accessor routine called without its object: refused before the program runs
    {"AccessorWithoutItsObject",
     "begin\n  print(1);\n  print(TThing__GetName());\nend.",
     "print 1\nprint TThing__GetName()",
     "print(1);\nprint(TThing__GetName());",
     "print(1);\nprint(TThing__GetName());",
     "", "TThing__GetName", "Not enough actual parameters", true},
    {"TerminateStopsSilently",
     "begin\n  print('a');\n  TerminateScript;\n  print('b');\nend.",
     "print \"a\"\nTerminateScript\nprint \"b\"",
     "print(\"a\");\nTerminateScript();\nprint(\"b\");",
     "print(\"a\");\nTerminateScript();\nprint(\"b\");",
     "a"},
};

// Test-name suffixes in the order pp, pb, pc, js of Case's texts. Language index 2 of
// PropertyReadWrite is named PropertyReadWrite_C.
const char* const Short[] = {"Pascal", "Basic", "C", "JavaScript"};
// Language names handed to addModule. They are indexed like Short and like the texts arrays built
// from a Case, and all three orders must agree.
const char* const LanguageNames[] = {"paxPascal", "paxBasic", "paxC", "paxJavaScript"};

// One test instance. caseIndex selects the row in Cases, and language selects its text as 0..3 in
// the pp, pb, pc, js order.
struct Param {
    int caseIndex;
    int language;
};

// Walks the rows in order and each row's four languages in order, keeping only the pairs that have
// text. IntegersWrapAt32Bits has Pascal and C texts only, so it adds {c, 0} and {c, 2}. A row with
// all four texts adds four pairs.
std::vector<Param> allParams()
{
    std::vector<Param> out;
    for (int c = 0; c < static_cast<int>(std::size(Cases)); ++c) {
        const Case& k = Cases[c];
        const char* texts[] = {k.pp, k.pb, k.pc, k.js};
        for (int l = 0; l < 4; ++l) {
            if (texts[l])
                out.push_back({c, l});
        }
    }
    return out;
}

// The registered model as every case starts from: a shelf of two things, the user folder at /start.
void resetModel()
{
    // Must come first, because the fake classes, the TPeriod record and the routines have to be in
    // the registry before any script compiles. After the first test it returns at once.
    fake::registerModel();
    fake::Shelf& shelf = fake::programShelf();
    // Destroys the things left by the previous run, including any a script added. A thing that a
    // script freed was already removed from items by its Destroy, so clearing does not delete it
    // again.
    shelf.things.items.clear();
    // Restarting the counter gives the two adds below the IDs T1 and T2 again, which the expected
    // outputs rely on.
    shelf.things.nextId = 1;
    shelf.things.add(QStringLiteral("alpha"));
    shelf.things.add(QStringLiteral("beta"));
    // Only the list, the ID counter and UserFolder are restored here. Tally and the shelf's Title
    // keep whatever the last script stored.
    fake::userFolder = QStringLiteral("/start");
}

// Fixture for the Cases table. SetUp resets the model before each language of each row.
class LanguageTable : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        resetModel();
    }
};

// Runs one row in one language. It checks the printed lines, then checks either success or an
// error whose kind, module, line, description and line text match the row.
TEST_P(LanguageTable, RunsAsExpected)
{
    const Case& k = Cases[GetParam().caseIndex];
    const int lang = GetParam().language;
    // Indexed by GetParam().language, in the same order as Short and LanguageNames.
    const char* texts[] = {k.pp, k.pb, k.pc, k.js};
    // A new Scripter for each run. The registry filled by registerModel and the fake model are
    // process-wide and outlive it.
    Scripter s;
    s.registerAllLanguages();
    // Exposes the program's long-lived shelf to scripts as Shelf of class TShelf. The free policy
    // refuses this object, so ProgramObjectsCannotBeFreed fails at Shelf.Free after printing 'x'.
    s.registerObject(QStringLiteral("Shelf"), QStringLiteral("TShelf"),
                     [] { return fake::programShelf().value(); });
    QStringList printed;
    // Each print adds one entry. Several arguments of one print form one entry with nothing
    // between them: PascalRoutines' print(K, G) with K 6 and G 10 gives '610'.
    s.setPrintSink([&](const QString& t) { printed << t; });
    // The module name that s.error().module must report in the error branch below.
    s.addModule(QStringLiteral("MainScript"), QLatin1String(LanguageNames[lang]));
    s.addCode(QStringLiteral("MainScript"), QString::fromUtf8(texts[lang]));
    // False on a compile error or a run error. The lines printed up to that point are still in
    // printed. A run stopped by TerminateScript counts as a success, as the last row expects.
    const bool ok = s.run();
    // Checked before either branch, so a failing row must match exactly the lines printed before
    // its error.
    EXPECT_EQ(printed.join(QLatin1Char('|')), QString::fromUtf8(k.out));
    // Split on '\n', so script line i+1 is lines[i]. Leading spaces stay, and lineText is compared
    // with them.
    const QStringList lines = QString::fromUtf8(texts[lang]).split(QLatin1Char('\n'));
    // 0 means no line was found. Script lines are counted from 1.
    int errorLine = 0;
    if (k.errorMark) {
        // The first alternative that occurs anywhere in the text wins, even if a later alternative
        // sits on an earlier line.
        for (const QString& mark : QString::fromUtf8(k.errorMark).split(QLatin1Char('|'))) {
            for (int i = 0; i < lines.size() && !errorLine; ++i) {
                if (lines[i].contains(mark))
                    errorLine = i + 1;
            }
            // The mark that matched decides the line, and the remaining alternatives are not
            // tried.
            if (errorLine)
                break;
        }
        ASSERT_GT(errorLine, 0) << "no line holds the mark";
    }
    // A row without errorMark must succeed. The error text is streamed so that a failure shows
    // what the engine reported.
    if (!k.errorMark) {
        EXPECT_TRUE(ok) << s.error().toString().toStdString();
    } else {
        // Fatal, so the error fields below are never read after an unexpected success.
        ASSERT_FALSE(ok);
        // compileError selects Compile and anything else selects Run. A host exception from
        // registered code, such as Items' range check, must surface as a Run error.
        EXPECT_EQ(s.error().kind, k.compileError ? script::ScriptError::Kind::Compile : script::ScriptError::Kind::Run)
            << s.error().toString().toStdString();
        // Every row adds its code to MainScript, so each error must name that module.
        EXPECT_EQ(s.error().module, QStringLiteral("MainScript"));
        // The script line, counted from 1, that holds the mark. For an error thrown inside host
        // code this is the script line making the call.
        EXPECT_EQ(s.error().line, errorLine) << s.error().toString().toStdString();
        // Case-insensitive substring, so 'freed object' accepts a description such as 'Access to a
        // freed object (...)'.
        EXPECT_TRUE(s.error().description.contains(QString::fromUtf8(k.errorText), Qt::CaseInsensitive))
            << s.error().description.toStdString();
        // errorLine is at least 1 after the assertion above, so this compares the failing script
        // line itself, leading spaces included.
        EXPECT_EQ(s.error().lineText, lines.value(errorLine - 1));
    }
    // Only this row also checks the state. Its run succeeds with just 'a' printed, and the
    // Scripter must report Terminated rather than an ordinary finish.
    if (QLatin1String(k.name) == QLatin1String("TerminateStopsSilently")) {
        EXPECT_EQ(s.state(), Scripter::State::Terminated);
    }
}

// What runOnce hands back: the printed entries, the result of run() and a copy of the error.
struct Outcome {
    QStringList printed;
    bool ok = false;
    script::ScriptError error;
};

// Same setup as the LanguageTable test, but the language name comes straight from the caller. It
// does not reset the model, so callers run resetModel first.
Outcome runOnce(const char* language, const char* text)
{
    Scripter s;
    s.registerAllLanguages();
    s.registerObject(QStringLiteral("Shelf"), QStringLiteral("TShelf"), [] { return fake::programShelf().value(); });
    Outcome o;
    // The sink captures o by reference. It is used only while s runs, before o is returned.
    s.setPrintSink([&](const QString& t) { o.printed << t; });
    s.addModule(QStringLiteral("MainScript"), QLatin1String(language));
    s.addCode(QStringLiteral("MainScript"), QString::fromUtf8(text));
    o.ok = s.run();
    // Copied while s still exists, because s is destroyed when runOnce returns.
    o.error = s.error();
    return o;
}

// Programs that lean on loops, calls, arithmetic at the edges and errors deep inside routines: what
// they print (lines joined by '|') and the run error they end with, if any (its line and text).
struct Program {
    // The test name under the Programs instantiation. It must be unique and contain only letters,
    // digits and underscores.
    const char* name;
    // Passed to addModule unchanged and must be one of the four names in LanguageNames, e.g.
    // 'paxPascal'.
    const char* language;
    const char* text;
    // Printed entries joined by '|', compared exactly even when the program ends in an error.
    const char* out;
    // Line of the failing statement, counted from 1 in text, and read only when errorText is set.
    // In BasicHostException it is 4, where T.Fail calls the host method.
    int errorLine = 0;
    // Null means the program must succeed. Otherwise it must end in a Run error whose description
    // equals this text exactly, unlike the substring check of the Cases table.
    const char* errorText = nullptr;
};

const Program Programs[] = {
    {"PascalLoops", "paxPascal",
     "var I, J, S: Integer; F: Double; T: string;\nbegin\n  for I := 10 downto 1 do S := S + I * 2;\n  print(S);\n"
     "  for I := 1 to 5 do begin if I = 2 then continue; if I = 4 then break; print(I); end;\n"
     "  I := 0;\n  while I < 10 do begin I := I + 3; if I > 7 then break; end;\n  print(I);\n"
     "  repeat I := I - 1; until I < 5;\n  print(I);\n"
     "  for I := 1 to 3 do for J := I to 3 do T := T + IntToStr(I * J) + ',';\n  print(T);\n"
     "  for I := 1 to 3 do case I of 1: print('one'); 2: continue; else print('other'); end;\n"
     "  F := 0.5; F := F + 1; F := F * 3; print(F);\n"
     "  S := 2147483647; S := S + 1; print(S);\n  S := -S; print(S);\n  print(7 div 2, 7 mod 3, 7 / 2);\n"
     "  print((3 < 4) and (4 < 5), 5 xor 3, not 0, 1 shl 4);\nend.",
     "110|1|3|9|4|1,2,3,4,6,9,|one|other|4.5|-2147483648|-2147483648|313.5|True6-116"},
    {"PascalRoutines", "paxPascal",
     "var G: Integer;\nfunction Sum(N: Integer): Integer;\nbegin\n  if N = 0 then Result := 0 else Result := N + Sum(N - 1);\nend;\n"
     "procedure Bump(var X: Integer);\nbegin\n  X := X + 1; G := G + 10;\nend;\n"
     "function Half(X: Double): Double;\nbegin\n  Result := X / 2;\nend;\n"
     "function Txt(N: Integer): string;\nvar I: Integer;\nbegin\n  for I := 1 to N do Result := Result + Chr(64 + I);\nend;\n"
     "var K: Integer;\nbegin\n  print(Sum(100)); K := 5; Bump(K); print(K, G); print(Half(7)); print(Txt(5));\n"
     "  print(Shelf.Things.Count); print(Shelf.Things.Items[1].Name);\n  K := 10 div (K - 6);\nend.",
     "5050|610|3.5|ABCDE|2|beta", 23, "Division by zero"},
    {"PascalDeepError", "paxPascal",
     "function Inner(N: Integer): Integer;\nbegin\n  Result := 100 div N;\nend;\n"
     "function Outer(N: Integer): Integer;\nbegin\n  Result := Inner(N - 1) + 1;\nend;\nbegin\n  print(Outer(3));\n  print(Outer(1));\nend.",
     "51", 3, "Division by zero"},
    {"PascalStackOverflow", "paxPascal",
     "function Down(N: Integer): Integer;\nbegin\n  Result := Down(N + 1);\nend;\nbegin\n  print('down');\n  Down(1);\nend.",
     "down", 3, "Stack overflow"},
    // errors deep inside calls between compiled routines, caught further out: the callers' state is back
    {"PascalCaughtDeepErrors", "paxPascal",
     "var K: Integer;\nfunction Inner(N: Integer): Integer;\nbegin\n  Result := 100 div N;\nend;\n"
     "function Outer(N: Integer): Integer;\nvar L: Integer;\nbegin\n  L := N * 10;\n  Result := Inner(N - 1) + L;\nend;\n"
     "function Down(N: Integer): Integer;\nbegin\n  Result := Down(N + 1);\nend;\n"
     "function Safe(N: Integer): Integer;\nbegin\n  try\n    Result := Outer(N);\n  except\n    Result := -N;\n  end;\nend;\n"
     "begin\n  print(Safe(1), Safe(3));\n  for K := 1 to 2 do\n    try\n      Down(K);\n    except\n      print(K);\n    end;\n"
     "  print(Outer(2));\n  print(Outer(1));\nend.",
     "-180|1|2|120", 4, "Division by zero"},
    {"JavaScriptCaughtDeepErrors", "paxJavaScript",
     "function inner(n) { if (n == 0) throw \"zero\"; return 100 / n; }\n"
     "function outer(n) { var l = n * 10; return inner(n - 1) + l; }\n"
     "function down(n) { return down(n + 1); }\n"
     "function safe(n) { try { return outer(n); } catch (e) { return e + n; } }\n"
     "print(safe(1), safe(3));\nfor (var k = 1; k <= 2; k++) { try { down(k); } catch (e) { print(k); } }\n"
     "print(outer(2));\nprint(outer(1));",
     "zero180|1|2|120", 1, "zero"},
    // && and || decide on the left side alone where they can; declarations with values inside loops
    {"CShortCircuitAndDeclarations", "paxC",
     "int n = 0;\nint Hit(int v) { n++; return v; }\nfor (int i = 0; i < 3; i++) {\n  int k = i * 2;\n  string t;\n"
     "  t += \"a\";\n  bool b = Hit(i) && Hit(k);\n  bool c = Hit(i) || Hit(k - 2);\n  print(k, t, b, c, n);\n}\n"
     "if (n > 0 && 10 / n > 1) print(\"ok\");\nint z = 0;\nprint(z != 0 && 1 / z > 0);\nprint(1 / z || true);",
     "0aFalseTrue3|2aTrueTrue6|4aTrueTrue9|False", 14, "Division by zero"},
    {"JavaScriptShortCircuitAndDeclarations", "paxJavaScript",
     "var n = 0;\nfunction hit(v) { n++; return v; }\nfor (var i = 0; i < 3; i++) {\n  var k = i * 2;\n  var t;\n"
     "  var a = hit(i) && hit(\"x\" + k);\n  var o = hit(\"\") || hit(k) || \"none\";\n  print(k, t, a, o, n);\n}\n"
     "var d = null;\nprint(d && d.x, d || \"dflt\");\nprint(d.x || 1);",
     "0undefined0none3|2undefinedx227|4undefinedx4411|nulldflt", 12, "Access to a nil object ('x')"},
    {"PascalRealFor", "paxPascal",
     "var X: Variant; S: Double;\nbegin\n  for X := 0.5 to 3 do S := S + X;\n  print(S);\n  print(X);\nend.",
     "4.5|2.5"},
    {"BasicLoops", "paxBasic",
     "Dim I, S, T\nS = 0\nFor I = 1 To 10 Step 3\n  S = S + I\nNext\nprint S\n"
     "For I = 1 To 5\n  If I = 3 Then Exit For\n  T = T & I\nNext\nprint T\n"
     "I = 0\nDo While I < 5\n  I = I + 2\nLoop\nprint I\n"
     "S = 2147483647\nS = S + 1\nprint S\nS = \"a\"\nS = S & 1 & 2\nprint S\n"
     "For I = 1 To 4\n  Select Case I\n    Case 2\n      print \"two\"\n    Case Else\n      print I\n  End Select\nNext\n"
     "I = 1\nWhile I < 100\n  I = I * 3\nWend\nprint I",
     "22|12|6|2147483648|a12|1|two|3|4|243"},
    {"BasicRoutines", "paxBasic",
     "Function Fact(N)\n  If N <= 1 Then\n    Fact = 1\n  Else\n    Fact = N * Fact(N - 1)\n  End If\nEnd Function\n"
     "Sub Show(X)\n  print \"x=\" & X\nEnd Sub\n"
     "Function Bad(N)\n  Bad = N / 0\nEnd Function\n"
     "print Fact(10)\nShow 5\nShow Fact(3)\nprint Fact(20)\nprint Bad(1)",
     "3628800|x=5|x=6|2.43290200817664e+18", 12, "Division by zero"},
    {"CLoops", "paxC",
     "int s = 0;\nint i;\nfor (i = 0; i < 10; i++) { if (i == 2) continue; if (i == 8) break; s += i; }\nprint(s);\n"
     "int j = 0;\ndo { j += 3; } while (j < 10);\nprint(j);\n"
     "while (true) { j--; if (j < 5) break; }\nprint(j);\n"
     "string t = \"\";\nfor (i = 0; i < 3; i++) t += \"ab\";\nprint(t);\n"
     "for (i = 0; i < 4; i++) { switch (i) { case 1: print(\"one\"); break; case 2: continue; default: print(i); } }\n"
     "int big = 2147483647;\nbig += 1;\nprint(big);\nbig = big * 3;\nprint(big);\nprint(7 / 2, 7 % 3, 7.0 / 2, -7 >> 1);",
     "26|12|4|ababab|0|one|3|-2147483648|-2147483648|313.5-4"},
    {"CRoutines", "paxC",
     "int Fib(int n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }\n"
     "int g = 0;\nvoid Add(int x) { g += x; }\n"
     "int Div(int a, int b) { return a / b; }\n"
     "print(Fib(15));\nAdd(4); Add(5); print(g);\nprint(Div(9, 3));\nprint(Div(1, 0));",
     "610|9|3", 4, "Division by zero"},
    {"JavaScriptLoops", "paxJavaScript",
     "var s = 0;\nfor (var i = 0; i < 10; i++) { if (i == 2) continue; if (i == 8) break; s += i; }\nprint(s);\n"
     "var t = \"\";\nfor (var k = 0; k < 3; k++) t += k;\nprint(t);\nt = t + 1 + 2;\nprint(t);\n"
     "var n = 2147483647;\nn += 1;\nprint(n);\nn = n * 2;\nprint(n);\nprint(7 / 2, 7 % 3, 1 / 0);\n"
     "var u;\nu += 1;\nprint(u);\nvar b = true;\nb += 1;\nprint(b);\n"
     "var j = 0;\ndo { j++; } while (j < 4);\nprint(j);\nwhile (j > 0) { j -= 2; }\nprint(j);\n"
     "for (var q = 0; q < 3; q++) { switch (q) { case 1: continue; default: print(q); } }",
     "26|012|01212|2147483648|4294967296|3.51INF|NAN|2|4|0|0|2"},
    {"JavaScriptRoutines", "paxJavaScript",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "function greet(name) { return \"hi \" + name; }\n"
     "function counter() { var c = 0; return function() { c++; return c; }; }\n"
     "function deep(n) { return deep(n + 1); }\n"
     "print(fib(15));\nprint(greet(\"x\"), greet(3));\nvar f = counter();\nf(); print(f());\n"
     "print(Shelf.Things.Count + 1);\nprint(Shelf.Things.Items[0].Name.length);\ndeep(0);",
     "610|hi xhi 3|2|3|5", 4, "Stack overflow"},
    {"PascalIndexedReads", "paxPascal",
     "var I: Integer; T: TThing; S: string;\nbegin\n  for I := 0 to Shelf.Things.Count - 1 do print(Shelf.Things.Items[I].Name);\n"
     "  S := 'abc'; I := 2; print(S[I]);\n  T := Shelf.Things.Items[0];\n  T.Files[1] := 'f1'; print(T.Files[1]);\n"
     "  T.Free;\n  I := 0;\n  print(Shelf.Things.Items[I].Name);\n  I := 5;\n  print(Shelf.Things.Items[I].Name);\nend.",
     "alpha|beta|b|f1|beta", 11, "List index out of bounds"},
    {"BasicIndexedReads", "paxBasic",
     "Dim I, N\nFor I = 0 To Shelf.Things.Count - 1\n  print Shelf.Things.Items(I).Name\nNext\n"
     "N = \"\"\nprint Shelf.Things.IsThing(\"T2\", N)\nI = 9\nprint Shelf.Things.Items(I).Name",
     "alpha|beta|True", 8, "List index out of bounds"},
    {"CIndexedReadsAndSteps", "paxC",
     "for (int i = 0; i < Shelf.Things.Count; i++) print(Shelf.Things.Items[i].Name);\n"
     "double x;\nfor (x = 0.5; x < 3; x++) print(x);\nint k;\nfor (k = 10; k > 0; k--) { if (k % 4 == 0) continue; print(k); }\n"
     "string t = \"ab\";\nfor (k = 0; k < 2; k++) print(t[k + 1]);\nprint(Shelf.Things.Items[k].Name);",
     "alpha|beta|0.5|1.5|2.5|10|9|7|6|5|3|2|1|a|b", 8, "List index out of bounds"},
    {"JavaScriptIndexedReadsAndSteps", "paxJavaScript",
     "for (var i = 0; i < Shelf.Things.Count; i++) print(Shelf.Things.Items[i].Name);\n"
     "var a = [10, 20, 30];\nvar s = 0;\nfor (var j = 0; j < a.length; j++) s += a[j];\nprint(s);\n"
     "var u = \"x\";\nfor (var q = \"1\"; q < 4; q++) u += q;\nprint(u);\n"
     "var o = {n: 1};\nfor (var m = 0; m < 3; m++) o.n = o.n * 2;\nprint(o.n);\nprint(Shelf.Things.Items[m].Name);",
     "alpha|beta|60|x123|8", 12, "List index out of bounds"},
    // stores into members and elements: host properties, indexed properties, records where they live
    // (through var parameters too), arrays and characters of texts, in routines and at the top
    {"PascalMemberAndElementStores", "paxPascal",
     R"(type
  TPoint = record X, Y: Integer; end;
var T: TThing; P: TPeriod; A: array of Integer; S: string; Q: TPoint;
function Local(N: Integer): Integer;
var R: TPoint; L: array of Integer;
begin
  SetLength(L, 3); L[N] := 7; R.X := N; R.Y := L[N] + R.X; Result := R.Y;
end;
procedure Bump(var R: TPoint);
begin
  R.X := R.X + 1;
end;
begin
  T := Shelf.Things.Items[0];
  T.Name := 'one'; T.Size := 11; print(T.Name, T.Size);
  T.Files[1] := 'c.txt'; print(T.Files[1]);
  P := T.Period; P.Every := 3; P.Days[2] := True; T.Period := P; print(T.Period.Every, T.Period.Days[2]);
  SetLength(A, 3); A[0] := 4; A[2] := A[0] * 2; print(A[2]);
  S := 'abc'; S[2] := 'Z'; print(S);
  Q.X := 1; Bump(Q); Bump(Q); print(Q.X, Local(2));
  Shelf.Things.Items[1].Name := 'two'; print(Shelf.Things.Items[1].Name);
  A[5] := 1;
end.)",
     "one0|c.txt|3True|8|aZc|39|two", 22, "Index out of bounds (5)"},
    {"BasicMemberAndElementStores", "paxBasic",
     R"(Sub SetIt(X, V)
  X.Name = V
End Sub
Function Arr()
  Dim B(2)
  B(0) = "p" : B(1) = "q"
  Arr = B(0) & B(1)
End Function
Dim T, A(3)
Set T = Shelf.Things.Items(0)
T.Name = "one" : T.Size = 11 : print T.Name & T.Size
T.Files(1) = "c.txt" : print T.Files(1)
A(1) = 5 : A(2) = A(1) * 2 : print A(2)
SetIt T, "via sub" : print T.Name
print Arr()
T.ID = "X")",
     "one0|c.txt|10|via sub|pq", 16, "Cannot assign to the read-only property 'ID'"},
    {"CMemberAndElementStores", "paxC",
     "int a[4];\nvoid Put(int i, int v) { int b[3]; b[i] = v; a[i] = b[i] + 1; }\nTThing t = Shelf.Things.Items[0];\n"
     "t.Name = \"one\"; t.Size = 11; print(t.Name, t.Size);\nt.Files[1] = \"x\"; print(t.Files[1]);\n"
     "Put(2, 5); print(a[2]);\nstring s = \"abc\"; s[1] = \"Z\"; print(s);\na[9] = 1;",
     "one0|x|6|Zbc", 8, "Index out of bounds (9)"},
    {"JavaScriptMemberAndElementStores", "paxJavaScript",
     "var o = {n: 1, list: [1, 2]};\nfunction setAll(x, v) { x.n = v; x.list[0] = v; x[\"k\"] = v + 1; }\n"
     "setAll(o, 5); print(o.n, o.list[0], o.k);\nvar a = []; a[3] = \"d\"; print(a.length, a[3]);\n"
     "var t = Shelf.Things.Items[0]; t.Name = \"js\"; print(t.Name);\no.list[1] = o.n = 9; print(o.list[1], o.n);\n"
     "var u;\nu.x = 1;",
     "556|4d|js|99", 8, "Access to a nil object ('x')"},
    // case with lists, ranges, texts and else; break, continue and exit inside arms; a raise inside a
    // case of a routine crossing compiled frames, caught and then not
    {"PascalCase", "paxPascal",
     R"(function Name(N: Integer): string;
begin
  case N of
    1: Result := 'one';
    2, 3: Result := 'few';
    4..6: begin Result := 'some'; if N = 5 then exit; Result := Result + '!'; end;
  else
    Result := 'many';
  end;
end;
function Check(N: Integer): Integer;
begin
  case N of
    0: raise Exception.Create('zero');
  else
    Result := N * 2;
  end;
end;
function Total(S: string): Integer;
var C: string;
begin
  Result := 0;
  for C in S do begin if C = 'x' then continue; Result := Result + StrToInt(C); end;
end;
var I: Integer; S: string;
begin
  for I := 0 to 7 do begin
    case I mod 4 of 0: continue; 3: if I > 5 then break; end;
    S := S + Name(I) + ',';
  end;
  print(S, I);
  S := 'b';
  case S of 'a': print('A'); 'b': print('B'); end;
  print(Total('1x23'));
  try print(Check(3)); print(Check(0)); except on E: Exception do print('caught ' + E.Message); end;
  print(Check(0));
end.)",
     "one,few,few,some,some!,7|B|6|6|caught zero", 14, "zero"},
    {"BasicSelectCase", "paxBasic",
     R"(Function Kind(V)
  Select Case V
    Case 1, 2
      Kind = "low"
    Case 3 To 5
      Kind = "mid"
    Case Else
      Kind = "other"
  End Select
End Function
Dim I, S
For I = 0 To 7
  If I = 6 Then Exit For
  S = S & Kind(I) & ","
Next
print S & Kind(9)
Select Case "b" & I
  Case "a", "b6"
    print "text"
End Select
Select Case I
  Case 6
    Throw "six"
End Select)",
     "other,low,low,mid,mid,mid,other|text", 23, "six"},
    {"CSwitch", "paxC",
     "int f(int n) {\n  int r = 0;\n  switch (n) { case 1: r += 1; case 2: r += 10; break; case 3: return 300; default: r = -1; }\n"
     "  return r;\n}\nfor (int i = 0; i < 6; i++) {\n  switch (i) { case 4: continue; case 5: break; default: print(i, f(i)); }\n"
     "  print(\"after\", i);\n}\nstring s = \"b\";\nswitch (s) { case \"a\": print(\"A\"); break; case \"b\": print(\"B\"); }\n"
     "int z = 0;\nswitch (1 / z) { default: print(\"never\"); }",
     "0-1|after0|111|after1|210|after2|3300|after3|after5|B", 13, "Division by zero"},
    // for-in over keys, for-of over values, switch comparing strictly, a throw crossing compiled frames
    {"JavaScriptSwitchForInAndThrow", "paxJavaScript",
     "var o = {a: 1, b: 2};\nvar keys = \"\";\nfor (var k in o) keys += k + o[k];\nprint(keys);\n"
     "var arr = [3, 4, 5];\nfor (var i in arr) { if (i == 1) continue; print(i, arr[i]); }\n"
     "var sum = 0;\nfor (var v of arr) { if (v == 5) break; sum += v; }\nprint(sum);\n"
     "function kind(x) { switch (x) { case \"1\": return \"text\"; case 1: return \"one\"; default: return \"?\"; } }\n"
     "print(kind(1), kind(\"1\"), kind(2));\n"
     "function thrower(n) { if (n > 1) throw \"big \" + n; return n; }\n"
     "function viaLoop() { for (var q of [1, 2, 3]) thrower(q); }\n"
     "try { viaLoop(); } catch (e) { print(\"caught\", e); }\n"
     "for (var c of \"xy\") print(c);\nfor (var w of 5) print(w);",
     "a1b2|03|25|7|onetext?|caughtbig 2|x|y", 16, "Integer is not iterable"},
    // and/or: Booleans decide on the left side where they can, integers combine bitwise
    {"PascalAndOr", "paxPascal",
     R"(var Count, I: Integer;
function Hit(B: Boolean): Boolean;
begin
  Count := Count + 1;
  Result := B;
end;
begin
  print(Hit(False) and Hit(True), Count);
  print(Hit(True) or Hit(False), Count);
  print(Hit(True) and Hit(False), Count);
  print(6 and 3, 6 or 3, 5 and 1);
  I := 0;
  while (I < 10) and not (I = 4) do I := I + 1;
  print(I);
  if (I > 3) or Hit(True) then print('yes', Count);
  print('a' and 1);
end.)",
     "False1|True2|False4|271|4|yes4", 16, "'a' is not a valid integer value"},
    {"BasicAndOrForEach", "paxBasic",
     R"(Function Count(C)
  Dim X, K
  K = 0
  For Each X In C
    K = K + 1
  Next
  Count = K
End Function
Dim A, S, N, T
A = Split("1,2,3", ",")
N = 0
For Each S In A
  If S = "2" Or S = "3" Then N = N + 1
  If S = "1" And N = 0 Then print "first"
Next
print N & " " & (6 And 3) & " " & (6 Or 3)
For Each T In Shelf.Things
  If T.Name = "beta" Then Exit For
  print T.Name
Next
For Each S In "ab"
  print S
Next
print Count(A) & " " & Count(Shelf.Things)
For Each S In Nothing
Next)",
     "first|2 2 7|alpha|a|b|3 2", 25, "A loop over items needs an array, a string or a collection, not nil"},
    // finally runs when break, continue, exit and return leave the protected block
    {"PascalFinallyOnBreakAndExit", "paxPascal",
     R"(var I: Integer;
function F: Integer;
begin
  try
    Result := 1;
    exit;
  finally
    print('fin exit');
  end;
end;
begin
  for I := 1 to 3 do
    try
      if I = 2 then break;
      print(I);
    finally
      print('fin', I);
    end;
  print(F);
  raise Exception.Create('end');
end.)",
     "1|fin1|fin2|fin exit|1", 20, "end"},
    {"JavaScriptFinallyOnBreakAndReturn", "paxJavaScript",
     "function g() { try { return 1; } finally { print(\"g fin\"); } }\n"
     "for (var i = 0; i < 4; i++) { try { if (i == 1) continue; if (i == 2) break; print(i); } finally { print(\"f\", i); } }\n"
     "print(g());\nthrow \"done\";",
     "0|f0|f1|f2|g fin|1", 4, "done"},
    // var parameters: globals, locals, records and var parameters passed on; a change made before an
    // error inside the callee stays
    {"PascalVarParameters", "paxPascal",
     R"(type
  TPoint = record X, Y: Integer; end;
var G: Integer; P: TPoint; S1, S2: string;
procedure Inc2(var N: Integer); begin N := N + 2; end;
procedure Pass(var N: Integer); begin Inc2(N); Inc2(N); end;
procedure Shift(var Q: TPoint; D: Integer); begin Q.X := Q.X + D; end;
procedure Swap(var X, Y: string); var T: string; begin T := X; X := Y; Y := T; end;
function Fail(var N: Integer): Integer; begin N := 99; Result := 10 div (N - 99); end;
function Local: Integer; var L: Integer; begin L := 1; Pass(L); Result := L; end;
begin
  Pass(G); print(G, Local);
  Shift(P, 3); Shift(P, 4); print(P.X);
  S1 := 'a'; S2 := 'b'; Swap(S1, S2); print(S1 + S2);
  try Fail(G); except print('caught', G); end;
  G := 1;
  Fail(G);
end.)",
     "45|7|ba|caught99", 8, "Division by zero"},
    {"BasicByRefParameters", "paxBasic",
     "Sub Twice(ByRef X)\n  X = X * 2\nEnd Sub\nSub Keep(ByVal X)\n  X = 0\nEnd Sub\n"
     "Function Run()\n  Dim L\n  L = 3\n  Twice L\n  Keep L\n  Run = L\nEnd Function\nDim G\nG = 5\nTwice G\nKeep G\nprint G & \" \" & Run()\n"
     "G = \"a\"\nTwice G",
     "10 6", 2, "'a' is not a valid floating point value"},
    // errors raised deep in routines caught further out, a bare raise in a handler, an error inside a
    // handler going through the finally around it, finally on continue/exit, Result set in finally
    {"PascalTryAcrossRoutines", "paxPascal",
     R"(var I, N: Integer;
function Deep(K: Integer): Integer;
begin
  if K = 0 then raise Exception.Create('bottom');
  Result := Deep(K - 1) + 1;
end;
function Guarded(K: Integer): Integer;
begin
  try
    Result := Deep(K);
  except
    on E: Exception do begin print('guarded ' + E.Message); Result := -1; end;
  end;
end;
function Again: Integer;
begin
  try
    try
      Deep(2);
    except
      print('again');
      raise;
    end;
  finally
    print('outer finally');
  end;
  Result := 5;
end;
function Late: Integer;
begin
  Result := 1;
  try
    exit;
  finally
    Result := 2;
  end;
end;
begin
  print(Guarded(3));
  try Again; except on E: Exception do print('then ' + E.Message); end;
  for I := 1 to 4 do
    try
      if I = 2 then continue;
      if I = 4 then exit;
      N := N + I;
    finally
      print('fin', I, N);
    end;
  print('never');
end.)",
     "guarded bottom|-1|again|outer finally|then bottom|fin11|fin21|fin34|fin44"},
    {"PascalHandlerErrorsAndLate", "paxPascal",
     R"(function Late: Integer;
begin
  Result := 1;
  try
    exit;
  finally
    Result := 2;
  end;
end;
procedure Twice;
begin
  try
    raise Exception.Create('first');
  except
    on E: Exception do raise Exception.Create('second ' + E.Message);
  end;
end;
begin
  print(Late);
  try
    try
      Twice;
    finally
      print('cleanup');
    end;
  except
    on E: Exception do print(E.Message);
  end;
  try
    print(1 div 0);
  finally
    print('last');
  end;
end.)",
     "2|cleanup|second first|last", 30, "Division by zero"},
    {"BasicTryCatchFinally", "paxBasic",
     R"(Function Risky(N)
  If N > 2 Then Throw "too big " & N
  Risky = N * 10
End Function
Function Safe(N)
  Try
    Safe = Risky(N)
  Catch E
    Safe = "no: " & E.Message
  Finally
    print "checked " & N
  End Try
End Function
Dim I
For I = 1 To 5
  Try
    If I = 4 Then Exit For
    print Safe(I)
  Finally
    print "round " & I
  End Try
Next
Try
  Risky 7
Catch E
  print E.Message
End Try
Risky 9)",
     "checked 1|10|round 1|checked 2|20|round 2|checked 3|no: too big 3|round 3|round 4|too big 7", 2, "too big 9"},
    {"CTryCatch", "paxC",
     "int risky(int n) { if (n > 1) throw \"big\"; return n; }\n"
     "int safe(int n) { try { return risky(n); } catch (e) { print(\"caught\", e.Message); } return -1; }\n"
     "print(safe(1), safe(2));\nfor (int i = 0; i < 3; i++) { try { if (i == 1) continue; risky(i * 2); } catch (e) { print(\"in loop\", i); } }\n"
     "try { risky(5); } finally { print(\"finally\"); }",
     "caughtbig|1-1|in loop2|finally", 1, "big"},
    // return inside try runs finally first; a throw inside catch goes through the outer finally; a
    // rethrown error keeps its value; a finally that calls a routine keeps the value returned
    {"JavaScriptTryCatchFinally", "paxJavaScript",
     "function note(t) { print(t); return t; }\n"
     "function g(n) { try { if (n > 0) return n * 2; throw \"neg\"; } catch (e) { return \"caught \" + e; } finally { note(\"g fin \" + n); } }\n"
     "print(g(2), g(-1));\n"
     "function h() { try { try { throw \"inner\"; } catch (e) { throw e + \"!\"; } finally { print(\"h fin\"); } } catch (e2) { return e2; } }\n"
     "print(h());\n"
     "var k = 0;\nwhile (true) { try { k++; if (k > 2) break; } finally { print(\"w\", k); } }\n"
     "function deep(n) { if (n == 0) throw {code: 7}; return deep(n - 1); }\n"
     "try { deep(50); } catch (e) { print(e.code); }\n"
     "try { deep(3); } finally { print(\"end\"); }",
     "g fin 2|g fin -1|4caught neg|h fin|inner!|w1|w2|w3|7|end", 8, "[object Object]"},
    // default values for parameters left out; JavaScript's missing arguments and extra ones
    {"PascalDefaultParameters", "paxPascal",
     R"(function Greet(Name: string; Times: Integer = 2; Sep: string = '-'): string;
var I: Integer;
begin
  Result := '';
  for I := 1 to Times do Result := Result + Name + Sep;
end;
function Half(X: Double = 3): Double;
begin
  Result := X / 2;
end;
begin
  print(Greet('a'), Greet('b', 3), Greet('c', 1, '+'), Half, Half(5));
  print(Greet('d', 10 div 0));
end.)",
     "a-a-b-b-b-c+1.52.5", 13, "Division by zero"},
    // function values made where they stand, called through variables, capturing the variables around them
    {"JavaScriptFunctionValues", "paxJavaScript",
     "function makeAdder(n) { var total = n; return function(x) { total += x; return total; }; }\n"
     "var add = makeAdder(10);\nadd(1);\nprint(add(2), add());\n"
     "function apply(f, v) { return f(v, 99); }\nprint(apply(function(a) { return a * 3; }, 4));\n"
     "var count = 0;\nfunction tick() { count++; return count; }\nfunction two(a, b) { return a + \"/\" + b; }\n"
     "print(two(tick()), two(1, 2, tick()), count);\n"
     "var fs = [];\nfor (var i = 0; i < 3; i++) fs[i] = function() { return i; };\nprint(fs[0](), fs[2]());\n"
     "var notf = 5;\nprint(notf(1));",
     "13NAN|12|1/undefined1/22|33", 15, "Not a routine"},
    // On Error in loops and nested blocks, through calls, beside Try, switched off again; an error
    // inside a GoTo handler goes to the caller
    {"BasicOnErrorInLoopsAndCalls", "paxBasic",
     R"(Function Boom(N)
  Boom = 10 \ N
End Function
Sub Handled(N)
  On Error GoTo Oops
  Dim I
  For I = 1 To 3
    print "in " & Boom(N - I)
  Next
  Exit Sub
Oops:
  print "oops " & Err.Number
  print Boom(0)
End Sub
Sub Caller()
  On Error Resume Next
  Handled 2
  print "caller " & Err.Number
End Sub
Dim K, T
On Error Resume Next
For K = 1 To 3
  T = Boom(K - 2)
  If Err.Number <> 0 Then
    print "err at " & K
    Err.Clear
    Exit For
  End If
  print "ok " & T
Next
Try
  T = Boom(0)
Catch E
  print "try " & Err.Number
End Try
Caller
On Error GoTo 0
print "last " & Boom(0))",
     "ok -10|err at 2|in 10|oops 11|caller 11", 2, "Division by zero"},
    // arrays declared in routines and loops are made afresh each time they are declared
    {"BasicArraysDeclaredInLoops", "paxBasic",
     "Function Fresh(N)\n  Dim A(2)\n  A(0) = A(0) & N\n  Fresh = A(0)\nEnd Function\nDim I\nFor I = 1 To 2\n  Dim B(1)\n"
     "  print Fresh(I) & \"/\" & B(0)\n  B(0) = \"set\"\nNext\nprint B(3)",
     "1/|2/", 12, "Index out of bounds (3)"},
    {"CArraysDeclaredInRoutines", "paxC",
     "int sum(int n) { int a[3] = {n}; a[2] = a[0] + 1; return a[0] + a[1] + a[2]; }\nprint(sum(4), sum(5));\n"
     "for (int i = 0; i < 2; i++) { double d[2]; d[i] = 1.5; print(d[0], d[1]); }\nint e[2] = {1, 2};\nprint(e[5]);",
     "911|1.50|01.5", 5, "Index out of bounds (5)"},
    // appending several pieces at once: the pieces in order, one that changes the text itself, pieces
    // that are no text, a variable that holds no text, an error in the middle
    {"PascalAppendingSeveralPieces", "paxPascal",
     R"(var S: string; N: Integer;
function Grab: string;
begin
  S := 'changed';
  Result := '!';
end;
function Cnt: string;
begin
  N := N + 1;
  Result := IntToStr(N);
end;
function Local(T: string): string;
var L: string;
begin
  L := T;
  L := L + Cnt + T + Cnt;
  Result := L;
end;
begin
  S := 'a';
  S := S + Cnt + '-' + Cnt;
  print(S);
  S := S + Grab + 'x';
  print(S, Local('z'));
  S := S + IntToStr(10 div N) + 'y' + IntToStr(1 div (N - 4));
end.)",
     "a1-2|a1-2!xz3z4", 25, "Division by zero"},
    {"JavaScriptAppendingSeveralPieces", "paxJavaScript",
     "var s = \"a\";\nvar n = 0;\nfunction c() { n++; return n; }\ns = s + c() + \"-\" + c();\nprint(s);\n"
     "var m = 5;\nm = m + 1 + \"x\";\nprint(m);\nvar u = \"q\";\nu = u + null + 2 + true;\nprint(u);\n"
     "function f(t) { t = t + c() + t; return t; }\nprint(f(\"w\"));\nvar three = 3;\ns = s + c() + three(1);",
     "a1-2|6x|qnull2true|w3w", 15, "Not a routine"},
    {"BasicAppendingSeveralPieces", "paxBasic",
     "Dim S, K\nS = \"a\"\nS = S & 1 & 2.5 & True\nprint S\nK = 3\nK = K & \"b\" & 4\nprint K\nK = 4\nK = K + 1 + 2\nprint K\n"
     "S = S & \"x\" & (1 \\ 0)",
     "a12.5True|3b4|7", 11, "Division by zero"},
    // calls of built-in routines, host routines, host methods and constructors: the arguments in order,
    // each converted before the next runs, var arguments (variables, elements, fields), default values,
    // host exceptions caught, too many arguments, and a call on a freed object at the end
    {"PascalHostCalls", "paxPascal",
     R"(type
  TPoint = record X, Y: Integer; end;
var T: TThing; L: TThingList; N: string; I: Integer; P: TPoint; A: array of string; S: TShelf; Q: TPeriod;
function Note(V: string): string;
begin
  print('arg ' + V);
  Result := V;
end;
begin
  L := Shelf.Things;
  T := L.Add(Note('x'), Note('T1'));
  print(T.Name, L.Count, L.Add('y').Name);
  N := 'keep';
  print(L.IsThing('T2', N), N, L.IsThing('none', N), N);
  SetLength(A, 2);
  print(L.IsThing('T1', A[1]), A[1]);
  I := 5; Inc(I); Inc(I, 10); Dec(I, Length(Note('abc'))); print(I);
  Inc(P.X, 4); print(P.X);
  Q := TPeriod.Create(T.Period.Days, Note('8')); print(Q.Every, Q.Days[1]);
  print(Twice(21), TruncExt('/a/b.txt'), GetFileSize('abc'), UpperCase(Note('up')));
  print(TThing__GetName(L.Items[0]));
  TThing__PutName(L.Items[0], Note('put'));
  print(L.Items[0].Name, L.Find('T2'), L.Find('none'));
  T.Rename(Note('renamed')); print(T.Name);
  S := TShelf.Create; S.Title := 'own'; print(S.Title); S.Free;
  try T.Fail; except on E: Exception do print('caught ' + E.Message); end;
  try T.Rename('a', Note('b')); except on E: Exception do print('caught ' + E.Message); end;
  T.Free;
  print('freed');
  T.Rename(Note('z'));
end.)",
     "arg x|arg T1|x<T13y|TruebetaFalsebeta|Truealpha|arg abc|13|4|arg 8|8False|arg up|42b3UP|alpha|arg put|put1-1|arg"
     " renamed|renamed|own|caught Thing refused|caught Too many actual parameters: 'Rename'|freed", 30, "Access to a freed object ('Rename')"},
    // a conversion error stops the call before later arguments run; the error's line is the call's
    {"PascalHostArgumentMismatch", "paxPascal",
     R"(var T: TThing;
function Note(V: string): string;
begin
  print('arg ' + V);
  Result := V;
end;
begin
  T := Shelf.Things.Items[0];
  print(Shelf.Things.Add(Note('a')).Name);
  print(Shelf.Things.Add(T, Note('b')).Name);
end.)",
     "arg a|a", 10, "Type mismatch: TThing where a String is expected"},
    // var arguments of built-in routines in fields and elements, nested; one without a place at the end
    {"PascalBuiltinVarPlaces", "paxPascal",
     R"(type
  TPoint = record X, Y: Integer; end;
  TLine = record A, B: TPoint; Names: array of string; end;
var L: TLine; P: array of TPoint; B: array of Integer; I, Picked: Integer; T: TThing; S: string;
function Pick(N: Integer): Integer;
begin
  Picked := Picked + 1;
  Result := N;
end;
begin
  SetLength(B, 3); SetLength(P, 2); SetLength(L.Names, 2);
  I := 1;
  Inc(B[I], 5); Inc(B[2]); Dec(B[0], 3); print(B[0], B[1], B[2]);
  Inc(L.B.Y, 7); L.Names[1] := 'abc'; Delete(L.Names[I], 1, 1); print(L.B.Y, L.Names[1]);
  SetLength(L.Names, 3); print(Length(L.Names));
  try Inc(B[I + 5]); except on E: Exception do print(E.Message); end;
  try Inc(B[7]); except on E: Exception do print(E.Message); end;
  Inc(B[Pick(2)], 10); print(B[2], Picked);
  S := 'abc';
  try Inc(S[Pick(1)]); except on E: Exception do print(E.Message, Picked); end;
  T := Shelf.Things.Items[0];
  Inc(T.Size);
end.)",
     "-351|7bc|3|Index out of bounds (6)|Index out of bounds (7)|111|Variable required for 'Inc'1", 22, "Variable required for 'Inc'"},
    {"PascalAccessorOnNil", "paxPascal",
     "var T: TThing;\nbegin\n  print(TThing__GetName(Shelf.Things.Items[1]));\n  T := nil;\n  print(TThing__GetName(T));\nend.",
     "beta", 5, "Access to a nil object ('TThing__GetName')"},
    {"BasicHostCalls", "paxBasic",
     R"(Function Note(V)
  print "arg " & V
  Note = V
End Function
Dim T, N, L
Set L = Shelf.Things
Set T = L.Add(Note("n"), Note("T1"))
print T.Name & " " & L.Count
N = "keep"
print L.IsThing("T2", N) & " " & N
T.Rename Note("r")
print T.Name & " " & UCase(Mid("abcdef", 2, 3)) & " " & Len(Note("xy"))
print L.Find("T3")
Shelf.Things.Items(0).Rename "first"
print Shelf.Things.Items(0).Name
Set T = Nothing
print "nil"
T.Rename "q")",
     "arg n|arg T1|n<T1 3|True beta|arg r|arg xy|r BCD 2|2|first|nil", 18, "Access to a nil object ('Rename')"},
    {"BasicHostException", "paxBasic",
     "Dim T\nSet T = Shelf.Things.Items(0)\nprint T.Name\nT.Fail\nprint \"never\"",
     "alpha", 4, "Thing refused"},
    {"CHostCalls", "paxC",
     R"(string note(string v) { print("arg " + v); return v; }
TThingList l = Shelf.Things;
TThing t = l.Add(note("c"), note("T2"));
print(t.Name, l.Count, strlen(note("four")), Twice(4));
string n = "keep";
print(l.IsThing("T1", n), n);
TShelf s = TShelf.Create();
s.Title = "mine"; print(s.Title); s.Free();
t.Rename(note("rc")); print(t.Name);
print(l.Find());)",
     "arg c|arg T2|arg four|c<T2348|Truealpha|mine|arg rc|rc", 10, "Not enough actual parameters: 'Find'"},
    {"JavaScriptHostCalls", "paxJavaScript",
     R"(function note(v) { print("arg " + v); return v; }
var l = Shelf.Things;
var t = l.Add(note("j"), note("T1"));
print(t.Name, l.Count, Math.max(1, note(5), 3), parseInt("42"));
var s = new TShelf();
s.Title = "js"; print(s.Title); s.Free();
var d = new Date(2020, 1, 3);
print(d.getFullYear(), d.getMonth(), d.getDate());
var a = new Array(1, note("2"), 3);
print(a.length, a.join("-"), "abc".indexOf(note("c")), [3, 4].indexOf(4));
try { throw new Error(note("bad")); } catch (e) { print(e.Message); }
var o = {f: function(x) { return x * 2; }};
print(o.f(note(4)));
t.Free();
print("freed");
t.Rename(note("z"));)",
     "arg j|arg T1|arg 5|j<T13542|js|202013|arg 2|arg c|31-2-321|arg bad|bad|arg 4|8|freed", 16, "Access to a freed object ('Rename')"},
    {"JavaScriptCallOnNull", "paxJavaScript",
     "var t = Shelf.Things.Items[0];\nprint(t.Name);\nt = null;\nt.Rename(\"x\");",
     "alpha", 4, "Access to a nil object ('Rename')"},
    // values made or tested where they stand: is/as, typeof, casts, the ternary, literals of arrays and
    // objects, function values, registered variables, elements read through any value; assignments and
    // ++/-- used as values, compound stores to members, stores through records inside records and arrays
    {"PascalValuesAndStoresInPlace", "paxPascal",
     R"(type
  TPoint = record X, Y: Integer; end;
  TLine = record A, B: TPoint; Name: string; end;
var T: TThing; O: Variant; L: TLine; A: array of TPoint; I: Integer; S: string;
function Pick(N: Integer): Integer;
begin
  I := I + 1;
  Result := N;
end;
function Bigger(var P: TLine): Integer;
begin
  P.B.Y := P.B.Y + 5;
  P.Name := P.Name + '+';
  Result := P.B.Y;
end;
begin
  T := Shelf.Things.Items[0];
  O := T;
  print(T is TThing, O is TShelf, Shelf is TShelf, (O as TThing).Name);
  L.B.X := 3; L.Name := 'diag'; L.A := L.B; L.B.X := 4; print(L.A.X, L.B.X, L.Name);
  print(Bigger(L), Bigger(L), L.Name);
  SetLength(A, 3);
  for I := 0 to 2 do begin A[I].X := I * I; A[I].Y := -I; end;
  print(A[2].X, A[1].Y);
  I := 0;
  A[Pick(1)].X := 7; print(A[1].X, I);
  A[Pick(2)].Y := A[Pick(0)].X + 1; print(A[2].Y, I);
  print(UserFolder); UserFolder := '/p' + UserFolder; print(UserFolder);
  S := 'abc'; print(S[2]);
  print((Shelf as TThing).Name);
end.)",
     "TrueFalseTruealpha|34diag|510diag++|4-1|71|13|/start|/p/start|b", 30, "Invalid class typecast"},
    // indexed properties read at indexes worked out in place, and with too many indexes
    {"PascalIndexedPropertiesAtComputedIndexes", "paxPascal",
     "var T: TThing; I: Integer;\nbegin\n  T := Shelf.Things.Items[0];\n  I := 2;\n  T.Files[I - 1] := 'f1';\n"
     "  print(T.Files[I - 1], Shelf.Things.Items[I - 1].Name, T.Name[I]);\n  print(T.Files[I - 1, 0]);\nend.",
     "f1betal", 7, "Wrong number of indexes for 'Files'"},
    // stores through places found on the way: records and arrays inside records and arrays, indexed
    // properties of objects worked out first, a registered variable; too many indexes
    {"PascalStoresThroughPlaces", "paxPascal",
     R"(type
  TPoint = record X, Y: Integer; end;
  TBox = record P: TPoint; L: array of TPoint; end;
var B: TBox; A: array of TBox; I: Integer;
function Next: Integer;
begin
  I := I + 1;
  Result := I;
end;
begin
  SetLength(A, 3);
  SetLength(B.L, 2);
  A[1] := B;
  A[1].L[1].X := 5; A[Next].P.Y := 6; A[1].L[0].Y := A[1].L[1].X * 2;
  print(A[1].L[1].X, A[1].P.Y, A[1].L[0].Y, I);
  B.L[1].X := 9; B.P.X := 4; print(A[1].L[1].X, B.L[1].X, A[1].P.X, B.P.X);
  Shelf.Things.Items[0].Files[1] := 'f1'; print(Shelf.Things.Items[0].Files[1]);
  Shelf.Things.Items[Next - 1].Name := 'b1'; print(Shelf.Things.Items[1].Name, I);
  UserFolder := UserFolder + '!'; print(UserFolder);
  Shelf.Things.Items[0].Files[1, 2] := 'x';
end.)",
     "56101|9904|f1|b12|/start!", 20, "Wrong number of indexes for 'Files'"},
    {"PascalTooManyIndexesInAStore", "paxPascal",
     "var A: array of Integer;\nbegin\n  SetLength(A, 2);\n  A[1] := 3; print(A[1]);\n  A[0, 1] := 2;\nend.",
     "3", 5, "Wrong number of indexes"},
    {"BasicValuesAndStoresInPlace", "paxBasic",
     R"(Dim A(3), S, T, X, K
A(1) = 5 : A(2) = A(1) * 2
print A(2) & " " & A(1)
S = "hello"
print S(2)
Set T = Shelf.Things
print T(1).Name
K = 1
print T(K).Name & A(K + 1)
print UserFolder
UserFolder = "/b" & UserFolder
print UserFolder
X = 5
print X(1))",
     "10 5|e|beta|beta10|/start|/b/start", 14, "Not a routine"},
    {"CValuesAndStoresInPlace", "paxC",
     R"(int a[3];
int calls = 0;
int pick(int i) { calls++; return i; }
int v = 3;
int k = v > 2 ? pick(v) * 2 : -1;
print(k, v < 2 ? "small" : "big", (int)7.9, (double)7 / 2, (char)300);
int w = (v = 5) + 1;
print(v, w);
a[pick(1)] = v++;
a[2] = ++a[1];
a[0] += a[pick(2)] += 3;
print(a[0], a[1], a[2], v, calls);
int r = (w += 2) * (w -= 3);
print(w, r);
print(UserFolder);
UserFolder = "/c";
print(UserFolder, 1 ? 2 : 3);
string t = "xyz";
print(t[1], t[3]);
print(t[4]);)",
     "6big73.544|56|96963|540|/start|/c2|xz", 20, "Index out of bounds (4)"},
    {"JavaScriptValuesAndStoresInPlace", "paxJavaScript",
     R"(var o = {n: 1, list: [1, 2], inner: {k: "a"}};
var calls = 0;
function f() { calls++; return o; }
function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
var u;
print(typeof o, typeof o.n, typeof "s", typeof fact, typeof u, typeof null, typeof true);
var g = fact; print(g(5), g === fact);
print(o.n > 0 ? "pos" : "neg", o.x ? 1 : 2);
var x = (o.n = 5) + 1; print(x, o.n);
o.n += 10; o.list[1] += 3; o.inner.k += "b"; print(o.n, o.list[1], o.inner.k);
var y = o.n++; var z = ++o.list[0]; print(y, o.n, z, o.list[0]);
f().n = 3; print(calls, o.n);
f().n += 2; f().inner.k = "c"; print(calls, o.n, o.inner.k);
var m = [[1, 2], [3, 4]]; m[1][0] = 9; m[0][1] += 5; print(m[1][0], m[0][1], m[1].length);
var s = "hey"; print(s[1], [1, [2, 3]][1][0], {a: {b: 7}}["a"]["b"]);
var arr = [o.n, o.n = 1, o.n]; print(arr[0], arr[1], arr[2]);
var fs = [fact, function(q) { return q + 1; }]; print(fs[0](4), fs[1](1));
var w = 1; var r = (w += 2) * (w += 3); print(w, r);
var q = 3; print(q--, --q, q);
var e = [1, 2]; var e2 = [e, e]; e2[0][0] = 8; print(e[0], e2[1][0]);
var h = {list: [4, 5, 6]}; var ix = 1; print(h.list[ix + 1], Shelf.Things.Items[ix - 1].Name);
h.list[ix] += 10; h.list[h.list[0] - 4] = "z"; UserFolder += "+"; print(h.list[1], h.list[0], UserFolder);
Shelf.Things.Items[ix].Name = "t" + ix; print(Shelf.Things.Items[1].Name);
var p = {n: 1}; function bump() { p.n = 10; return 1; } p.n += bump(); print(p.n);
print(UserFolder); UserFolder = "/j"; print(UserFolder);
o.n.x.y = 1;)",
     "objectnumberstringfunctionundefinedobjectboolean|120true|pos2|65|155ab|151622|13|35c|972|h27|511|242|618|311|88|"
     "6alpha|15z/start+|t1|2|/start+|/j", 26, "Unknown member 'x' of Integer"},
    // member calls on texts, arrays, objects, Dates and host objects: what is done before the arguments
    // (errors, Free, ClassName, pop) evaluates none of them; each argument once, in order
    {"JavaScriptMemberCallsOnValues", "paxJavaScript",
     R"(function note(v) { print("arg " + v); return v; }
var s = "Hello, World";
print(s.indexOf(note("o")), s.substring(note(1), note(4)), s.toUpperCase(), s.split(note(",")).length, s.charAt(note(4)));
var a = [3, 1, 2];
print(a.push(note(4), note(5)), a.join(note("-")), a.indexOf(note(2)), a.slice(note(1), note(3)).join());
print(a.pop(note("p")), a.shift(note("s")), a.length, a.reverse(note("r")).join(), a.count(note("c")));
print(a.map(function(x) { return x * 2; }).join(), a.reduce(function(p, x) { return p + x; }, note(10)));
print(a.concat(note([7]), 8).length, a.includes(note(1)), a.splice(note(0), note(1), note(9)).join(), a.join());
var o = {n: 2, f: function(x, y) { return x + y; }};
print(o.f(note(1), note(2)), o.hasOwnProperty(note("n")), o.hasOwnProperty("m"), o.toString());
var d = new Date(2020, 1, 3);
print(d.getMonth(note(0)), d.getDate());
var t = Shelf.Things.Items[0];
t.Files[1] = "f1";
print(t.ClassName(note("x")), t.Name(note(1)), t.Files(note(1)));
try { o.nope(note("nope")); } catch (e) { print(e.Message); }
try { s.nope(note("snope")); } catch (e) { print(e.Message); }
try { a.nope(note("anope")); } catch (e) { print(e.Message); }
try { a.map(note(5)); } catch (e) { print(e.Message); }
try { t.Files(note(1), note(2)); } catch (e) { print(e.Message); }
try { t.Nothing(note("nothing")); } catch (e) { print(e.Message); }
try { var z = null; z.foo(note("z")); } catch (e) { print(e.Message); }
try { var num = 5; num.foo(note("n")); } catch (e) { print(e.Message); }
try { t.Free(note("free")); } catch (e) { print(e.Message); }
t.Free();
print("freed");
t.ClassName(note("after"));)",
     "arg o|arg 1|arg 4|arg ,|arg 4|4ellHELLO, WORLD2o|arg 4|arg 5|arg -|arg 2|arg 1|arg 3|53-1-2-4-521,2|5334,2,13|ar"
     "g 10|8,4,217|arg 7|arg 1|arg 0|arg 1|arg 9|5true49,2,1|arg 1|arg 2|arg n|3truefalse[object Object]|arg 0|13|arg "
     "1|arg 1|TThingaf1|'nope' is not a function|arg snope|Unknown member 'nope' of String|Unknown member 'nope' of ar"
     "ray|arg 5|'map' needs a function|Wrong number of indexes for 'Files'|Class TThing has no member 'Nothing'|Access"
     " to a nil object ('foo')|Unknown member 'foo' of Integer|Too many actual parameters: 'Free'|freed", 27, "Access to a freed object ('ClassName')"},
    // member calls on records' fields and host objects' properties (their elements), ClassName and Free
    // with and without parentheses (the object evaluated once), a method's var parameter in an element
    // or a field; a member called on a freed object fails before its arguments
    {"PascalMemberCallsOnRecordsAndObjects", "paxPascal",
     R"(type
  TPoint = record X: Integer; L: array of Integer; S: string; end;
var P: TPoint; T: TThing; L: TThingList; N: string; A: array of string; I: Integer;
function Note(V: Integer): Integer;
begin
  print('arg', V);
  Result := V;
end;
function ThingAt(K: Integer): TThing;
begin
  print('at', K);
  Result := Shelf.Things.Items[K];
end;
begin
  SetLength(P.L, 3); P.L[1] := 7; P.S := 'xyz';
  print(P.L(Note(1)), P.S(Note(2)));
  T := Shelf.Things.Items[0];
  L := Shelf.Things;
  T.Files[1] := 'f1';
  print(T.ClassName, T.ClassName(), T.Name(Note(1)), T.Files(Note(1)), ThingAt(1).ClassName);
  SetLength(A, 2);
  print(L.IsThing('T2', A[1]), A[1], L.IsThing('T1', P.S), P.S);
  A[0] := 'T1';
  print(L.IsThing(A[0], N), N, L.IsThing(A[0] + 'x', A[1]), A[1], L.IsThing('T1', N[1]), N);
  ThingAt(1).Free;
  print(L.Count);
  T.Free;
  print('freed');
  I := Length(T.Name(Note(3)));
end.)",
     "arg1|arg2|7y|arg1|arg1|at1|TThingTThingaf1TThing|TruebetaTruealpha|TruealphaFalsebetaTruealpha|at1|1|freed", 29, "Access to a freed object ('Name')"},
    {"CMemberCalls", "paxC",
     R"(int note(int v) { print("arg", v); return v; }
string s = "Hello";
string names[2];
TThingList l = Shelf.Things;
TThing t = l.Items[0];
print(s.toUpperCase(), s.indexOf("l", note(3)), s.substring(note(1), note(3)), t.Name(note(2)), t.ClassName());
print(l.IsThing("T2", names[1]), names[1], l.IsThing(names[1], names[0]), names[0]);
t.Free();
print("freed");
t.Name(note(1));)",
     "arg3|arg1|arg3|arg2|HELLO3ellTThing|TruebetaFalse|freed", 10, "Access to a freed object ('Name')"},
    // constructors and methods called with too many or too few arguments, a class's unknown member, a
    // record type's: they fail before the arguments, or after those given
    {"JavaScriptHostCallCounts", "paxJavaScript",
     R"(function note(v) { print("arg " + v); return v; }
try { TShelf.Nothing(note(3)); } catch (e) { print(e.Message); }
try { new TShelf(note(4)); } catch (e) { print(e.Message); }
try { Shelf.Things.Add(); } catch (e) { print(e.Message); }
print(Twice(note(5)), Shelf.Things.Add(note("n")).Name);
TShelf.Nothing;)",
     "Class TShelf has no member 'Nothing'|Too many actual parameters: 'Create'|Not enough actual parameters: 'Add'|ar"
     "g 5|arg n|10n", 6, "Class TShelf has no member 'Nothing'"},
    // a host routine's var parameter given an element or a field: the place changes; a value without a
    // place goes as it is
    {"PascalHostRoutineVarArgInPlaces", "paxPascal",
     R"(type
  TBox = record X: Integer; L: array of Integer; end;
var B: TBox; A: array of Integer; I: Integer;
function Next: Integer;
begin
  I := I + 1;
  Result := I;
end;
begin
  SetLength(A, 3); SetLength(B.L, 2);
  Bump(A[1], 5); Bump(B.X, 2); Bump(B.L[Next], 7); Bump(A[Next], Next);
  print(A[1], A[2], B.X, B.L[1], I);
  Bump(I, 10); print(I);
  Bump(I + 1, 10); print(I);
  Bump(A[Next], 1);
end.)",
     "53273|13|13", 15, "Index out of bounds (14)"},
    // a var argument's parts are evaluated once, whether it has a place (an element of a field of an
    // element) or not (a host object's property)
    {"PascalVarArgumentPartsEvaluatedOnce", "paxPascal",
     R"(type
  TRec = record
    Name: string;
    Vals: array of Integer;
  end;
var T: array of TThing; K: Integer; R: array of TRec;
function Next: Integer;
begin
  K := K + 1;
  Result := K;
end;
procedure Show(var X: Variant);
begin
  print(X);
end;
procedure Bump(var X: Integer; N: Integer);
begin
  X := X + N;
end;
begin
  SetLength(T, 2);
  T[0] := Shelf.Things.Items[0];
  T[1] := Shelf.Things.Items[1];
  Show(T[Next].Name);
  SetLength(R, 3);
  SetLength(R[2].Vals, 4);
  Bump(R[Next].Vals[Next], 5);
  print(K, R[2].Vals[3]);
  Bump(R[Next - 2].Vals[Next - 3], 1);
  print(K, R[2].Vals[2]);
  Show(Shelf.Things.Items[Next - 6].Name);
  Bump(R[Next].Vals[0], 1);
end.)",
     "beta|35|51|alpha", 32, "Index out of bounds (7)"},
    {"PascalRecordTypeUnknownMember", "paxPascal",
     "function Note(V: Integer): Integer;\nbegin\n  print('arg', V);\n  Result := V;\nend;\n"
     "begin\n  print(Twice(Note(2)));\n  TPeriod.Foo(Note(1));\nend.",
     "arg2|4", 8, "Unknown member 'Foo'"},
    // Basic's obj.Name(I): an indexed property, else a member call as any other (a property's elements,
    // a method, a text's method, ClassName); an unknown member and a freed object fail
    {"BasicIndexedCallOrMemberCall", "paxBasic",
     R"(Dim T, L, S, K, N
Set T = Shelf.Things.Items(0)
Set L = Shelf.Things
K = 1
T.Files(K) = "f1"
print T.Files(K) & " " & T.Name(K) & " " & L.Items(K).Name
S = "hello"
N = "T2"
print S.charAt(K) & " " & S.toUpperCase(K) & " " & L.Find(N) & " " & T.ClassName(K)
On Error Resume Next
print T.Nothing(K)
print Err.Description
On Error GoTo 0
T.Free
print "freed"
print T.Name(K))",
     "f1 a beta|e HELLO 1 TThing|Class TThing has no member 'Nothing'|freed", 16, "Access to a freed object ('Name')"},
};

// The parameter is an index into Programs.
class ProgramTable : public ::testing::TestWithParam<int> {};

TEST_P(ProgramTable, RunsAsExpected)
{
    const Program& p = Programs[GetParam()];
    // This suite has no SetUp, so the model is reset here, before runOnce. Each program starts
    // from the same alpha/beta shelf and the '/start' folder as the Cases table.
    resetModel();
    const Outcome o = runOnce(p.language, p.text);
    // Compared first, so a program that ends in an error must still match the lines printed before
    // it.
    EXPECT_EQ(o.printed.join(QLatin1Char('|')), QString::fromUtf8(p.out));
    // A null errorText means success is required, and errorLine is not looked at.
    if (!p.errorText) {
        EXPECT_TRUE(o.ok) << o.error.toString().toStdString();
        return;
    }
    // Fatal, so the error fields are checked only for a run that actually failed.
    ASSERT_FALSE(o.ok);
    // This table expects only run errors. Compile errors are covered by the compileError rows of
    // the Cases table.
    EXPECT_EQ(o.error.kind, script::ScriptError::Kind::Run) << o.error.toString().toStdString();
    EXPECT_EQ(o.error.module, QStringLiteral("MainScript"));
    // The exact line number from the table, rather than one found from a mark as in LanguageTable.
    EXPECT_EQ(o.error.line, p.errorLine);
    // Whole-text equality, so an entry's 'Division by zero' must be the complete description.
    EXPECT_EQ(o.error.description, QString::fromUtf8(p.errorText));
    // The reported line text must equal line errorLine of the program. value() yields an empty
    // string if errorLine points past the text.
    EXPECT_EQ(o.error.lineText, QString::fromUtf8(p.text).split(QLatin1Char('\n')).value(p.errorLine - 1));
}

// One instance per Program, named by its name field, e.g.
// Programs/ProgramTable.RunsAsExpected/PascalLoops. Two entries with the same name would make
// gtest refuse the suite.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramTable, ::testing::Range(0, static_cast<int>(std::size(Programs))),
                         [](const ::testing::TestParamInfo<int>& test) { return std::string(Programs[test.param].name); });

// Takes its parameters from allParams, so a language with null text gets no test. Names join the
// row name and the short language name, e.g. TerminateStopsSilently_JavaScript.
INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageTable, ::testing::ValuesIn(allParams()),
                         [](const ::testing::TestParamInfo<Param>& test) {
                             return std::string(Cases[test.param.caseIndex].name) + "_" + Short[test.param.language];
                         });

} // namespace
