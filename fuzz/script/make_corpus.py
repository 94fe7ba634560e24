#!/usr/bin/env python3
"""Writes the seed corpus of the script fuzz targets: small programs of each language and hostile texts."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

SAMPLES = {
    "pascal": [
        "program Demo;\nuses uFake;\nconst Max = 10;\nvar I, S: Integer; T: string; A: array[1..3] of Integer;\n"
        "function Fib(N: Integer): Integer;\nbegin\n  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);\nend;\n"
        "procedure Twice(var X: Integer);\nbegin X := X * 2; end;\n"
        "begin\n  S := 0;\n  for I := 1 to Max do S := S + I;\n  while S > 0 do begin S := S div 2; if S = 3 then break; end;\n"
        "  repeat Inc(S) until S > 5;\n  case S of 1..5: T := 'a'; 6: T := 'b'; else T := 'c'; end;\n"
        "  try raise Exception.Create('x'); except on E: Exception do T := E.Message; end;\n"
        "  try T := T + #13#10'y'; finally Twice(S); end;\n  A[2] := S; print(IntToStr(A[2]) + T);\nend.\n",
        "unit helper;\ninterface\nfunction Shout(S: string): string;\nimplementation\nvar G: string;\n"
        "function Shout(S: string): string;\nbegin\n  Result := UpperCase(S) + '!';\nend;\ninitialization\n  G := 'x';\nend.\n",
        "{$IFDEF WIN32}\nbegin print('w'); end.\n{$ELSE}\nbegin end.\n{$ENDIF}\n",
        "var P: TPeriod; T: TThing;\nbegin\n  T := Shelf.Things.Items[0];\n  P := T.Period;\n  P.Days[3] := True;\n  T.Period := P;\n"
        "  if T is TThing then (T as TThing).Name := 'x';\n  T.Free;\nend.\n",
    ],
    "basic": [
        "Dim I, S, A(3)\nFunction Fib(N)\n  If N < 2 Then\n    Fib = N\n  Else\n    Fib = Fib(N - 1) + Fib(N - 2)\n  End If\nEnd Function\n"
        "Sub Twice(ByRef X)\n  X = X * 2\nEnd Sub\nFor I = 1 To 10 Step 2\n  S = S + I\nNext I\nDo While S > 0\n  S = S \\ 2\n  If S = 3 Then Exit Do\nLoop\n"
        "Select Case S\n  Case 1 To 5, 7\n    print \"a\"\n  Case Else\n    print \"b\"\nEnd Select\nTry\n  Throw \"x\"\nCatch E\n  print E.Message\nFinally\n  Twice S\nEnd Try\n"
        "A(1) = S & \"\" : print A(1) ' comment\nRem another comment\nIf S > 1 Then print \"big\" Else print \"small\"\n"
        "While I > 0 : I = I - 1 : Wend\nprint Mid(\"hello\", 2, _\n  3)\n",
        "Imports uFake\nSub Greet(L, From)\n  L.WriteLog \"hello from basic, called by \" & From\nEnd Sub\n",
        "Dim T\nSet T = Shelf.Things.Items(0)\nT.Name = T.Name & \"!\"\nT.Files(1) = \"c.txt\"\nCall T.Rename(\"n\")\nT.Free\n",
    ],
    "c": [
        "#include <stdio.h>\n#ifdef WIN32\nint win = 1;\n#endif\nint Fib(int n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }\n"
        "void Twice(int &x) { x *= 2; }\nint a[3];\nint i, s = 0;\nfor (i = 0; i < 10; i++) s += i;\nwhile (s > 0) { s = s / 2; if (s == 3) break; }\n"
        "do { s++; } while (s < 5);\nswitch (s) { case 5: print(\"five\"); break; default: print(\"other\"); }\n"
        "try { throw \"x\"; } catch (e) { print(e.Message); }\nTwice(s); a[1] = s; print(IntToStr(a[1]) + \"\\n\");\n"
        "string t = s > 2 ? \"big\" : \"small\"; /* block\ncomment */\n",
        "TThing T = Shelf.Things.Items[0];\nT->Name = T.Name + \"!\";\nTPeriod P = T.Period;\nP.Days[3] = true;\nT.Period = P;\nT.Free();\n",
    ],
    "javascript": [
        "function Fib(n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }\nvar a = [1, 2, 3], s = 0\n"
        "for (var i = 0; i < 10; i++) s += i\nwhile (s > 0) { s = s / 2; if (s < 3) break }\ndo { s++ } while (s < 5)\n"
        "switch (s) { case 5: print('five'); break; default: print('other') }\n"
        "try { throw new Error('x') } catch (e) { print(e) } finally { s = s === 5 ? 1 : 2 }\n"
        "for (var k in a) print(k)\nprint(typeof s + ' ' + (s == '1') + ' ' + (null == undefined) + \"\\t\" + a.length)\n"
        "x = 5; print(x !== 5 || !x && x >= 1)\n",
        "function Shout(L, from) { L.WriteLog(\"HELLO FROM JS, CALLED BY \" + from); }\n",
        "var T = new TShelf();\nT.Title = 'x';\nvar s = T.Title.toUpperCase().substring(0, 1);\nT.Free();\n",
    ],
}

HOSTILE = [
    b"",
    b"\x00",
    b"(" * 5000,
    b"1+" * 5000 + b"1",
    b"a." * 5000 + b"b",
    b"x := " + b"-" * 5000 + b"1",
    b"begin " * 3000,
    b"{ unterminated comment",
    b"(* unterminated",
    b"/* unterminated",
    b"'unterminated string",
    b"\"unterminated string",
    b"{$IFDEF WIN32}\n{$IFDEF X}",
    b"#ifdef WIN32\n",
    b"#13#$FFFFF#",
    b"$ 0x &H 1e 1. .5 \\ ` @ ~ ^",
    b"a" * 20000,
    b"\r\r\r\n\n\r",
    "\u00e9\u4e2d\U0001F600 := 'x';".encode("utf-8"),
    bytes(range(256)),
    b"If x Then\n" * 300 + b"End If\n" * 300,
    b"if (x) " * 3000 + b";",
    b"f(" * 3000,
    b"[" * 3000,
    b"not " * 3000 + b"x",
]


def main():
    for lang, samples in SAMPLES.items():
        folder = os.path.join(HERE, "corpus", lang)
        os.makedirs(folder, exist_ok=True)
        for i, text in enumerate(samples):
            with open(os.path.join(folder, "sample%d.txt" % i), "wb") as f:
                f.write(text.encode("utf-8"))
        for i, data in enumerate(HOSTILE):
            with open(os.path.join(folder, "hostile%02d.txt" % i), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
