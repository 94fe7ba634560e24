// Benchmarks of the script engine: integer loop, recursive Fibonacci, string building and bound property
// reads, in each language, printed beside the same programs run by lua5.4 in the same run.
#include "platform/script/Registry.h"
#include "platform/script/Scripter.h"

#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct BenchObject {
    int size = 42;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

BenchObject& benchObject()
{
    static BenchObject object;
    return object;
}

void registerBenchClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& reg = script::Registry::instance();
    script::ClassInfo* c = reg.registerClass(QStringLiteral("TBench"), QStringLiteral("TObject"));
    reg.registerMethod(c, QStringLiteral("function TBench__GetSize(Self:TBench):Integer;"),
                       [](script::CallContext& ctx) { return script::Value(ctx.selfAs<BenchObject>()->size); }, true);
    reg.registerProperty(c, QStringLiteral("property Size:Integer read TBench__GetSize;"));
}

struct Program {
    const char* name;
    const char* pascal;
    const char* basic;
    const char* c;
    const char* js;
    const char* lua;
};

const Program Programs[] = {
    {"IntegerLoop10M",
     "var I, S: Integer;\nbegin\n  S := 0;\n  for I := 1 to 10000000 do S := S + I;\nend.",
     "Dim I, S\nS = 0\nFor I = 1 To 10000000\n  S = S + I\nNext",
     "int s = 0;\nfor (int i = 1; i <= 10000000; i++) s += i;",
     "var s = 0;\nfor (var i = 1; i <= 10000000; i++) s += i;",
     "local s = 0 for i = 1, 10000000 do s = s + i end"},
    {"Fibonacci27",
     "function Fib(N: Integer): Integer;\nbegin\n  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);\nend;\n"
     "begin\n  Fib(27);\nend.",
     "Function Fib(N)\n  If N < 2 Then\n    Fib = N\n  Else\n    Fib = Fib(N - 1) + Fib(N - 2)\n  End If\nEnd Function\nFib 27",
     "int Fib(int n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }\nFib(27);",
     "function Fib(n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }\nFib(27);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end fib(27)"},
    {"String100kPieces",
     "var I: Integer; S: string;\nbegin\n  for I := 1 to 100000 do S := S + 'x';\nend.",
     "Dim I, S\nS = \"\"\nFor I = 1 To 100000\n  S = S & \"x\"\nNext",
     "string s = \"\";\nfor (int i = 0; i < 100000; i++) s += \"x\";",
     "var s = \"\";\nfor (var i = 0; i < 100000; i++) s += \"x\";",
     "local s = '' for i = 1, 100000 do s = s .. 'x' end"},
    {"PropertyReads1M",
     "var I, S: Integer; B: TBench;\nbegin\n  B := Bench;\n  for I := 1 to 1000000 do S := S + B.Size;\nend.",
     "Dim I, S, B\nSet B = Bench\nS = 0\nFor I = 1 To 1000000\n  S = S + B.Size\nNext",
     "TBench b = Bench;\nint s = 0;\nfor (int i = 0; i < 1000000; i++) s += b.Size;",
     "var b = Bench;\nvar s = 0;\nfor (var i = 0; i < 1000000; i++) s += b.Size;",
     "local b = setmetatable({}, {__index = function(t, k) return 42 end})\n"
     "local s = 0 for i = 1, 1000000 do s = s + b.Size end"},
};

const char* const Languages[] = {"paxPascal", "paxBasic", "paxC", "paxJavaScript"};

void runScript(benchmark::State& state, const char* language, const char* text)
{
    registerBenchClass();
    script::Scripter s;
    s.registerAllLanguages();
    s.registerObject(QStringLiteral("Bench"), QStringLiteral("TBench"), [] {
        return script::Value::object(&benchObject(), QStringLiteral("TBench"), benchObject().alive);
    });
    s.addModule(QStringLiteral("Bench"), QLatin1String(language));
    s.addCode(QStringLiteral("Bench"), QString::fromUtf8(text));
    if (!s.compile()) {
        state.SkipWithError(s.error().toString().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        if (!s.run()) {
            state.SkipWithError(s.error().toString().toStdString().c_str());
            return;
        }
    }
}

// Lua times itself (os.clock) so that starting the interpreter is not counted.
void runLua(benchmark::State& state, const char* program)
{
    const QString code = QStringLiteral("local t0 = os.clock()\n%1\nio.write(string.format('%.9f', os.clock() - t0))")
                             .arg(QString::fromUtf8(program));
    for (auto _ : state) {
        QProcess lua;
        lua.start(QStringLiteral("lua5.4"), {QStringLiteral("-e"), code});
        if (!lua.waitForFinished(120000) || lua.exitCode() != 0) {
            state.SkipWithError("lua5.4 failed (is the Debian package lua5.4 installed?)");
            return;
        }
        state.SetIterationTime(QString::fromUtf8(lua.readAllStandardOutput()).toDouble());
    }
}

const int Registered = [] {
    for (const Program& p : Programs) {
        const char* texts[] = {p.pascal, p.basic, p.c, p.js};
        benchmark::RegisterBenchmark((std::string(p.name) + "/lua5.4").c_str(), runLua, p.lua)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        for (int l = 0; l < 4; ++l)
            benchmark::RegisterBenchmark((std::string(p.name) + "/" + Languages[l]).c_str(), runScript, Languages[l],
                                         texts[l])
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    }
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
