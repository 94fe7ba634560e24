// Benchmarks of the script engine: integer loop, recursive Fibonacci, string building, bound property
// reads and a walk over 10,000 notes reading captions, in each language, beside the same programs run by
// lua5.4 in the same run. At the end a table gives each language's time as a multiple of Lua's (processor
// time on both sides, so a busy machine weighs on both alike) and the growth of peak memory while the
// program runs, beside Lua's.
#include "platform/script/Interpreter.h"
#include "platform/script/Registry.h"
#include "platform/script/Scripter.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <vector>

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

// A notebook of 10,000 notes, as a bound collection of bound objects with a Caption.
struct BenchNote {
    QString caption;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

struct BenchNotes {
    std::vector<BenchNote> notes;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

BenchNotes& benchNotes()
{
    static BenchNotes notes = [] {
        BenchNotes n;
        n.notes.resize(10000);
        for (size_t i = 0; i < n.notes.size(); ++i)
            n.notes[i].caption = QStringLiteral("Note %1").arg(i);
        return n;
    }();
    return notes;
}

void registerBenchClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    benchNotes(); // the notebook is built here, not in the first timed run
    auto& reg = script::Registry::instance();
    script::ClassInfo* note = reg.registerClass(QStringLiteral("TBenchNote"), QStringLiteral("TObject"));
    reg.registerMethod(note, QStringLiteral("function TBenchNote__GetCaption(Self:TBenchNote):string;"),
                       [](script::CallContext& ctx) { return script::Value(ctx.selfAs<BenchNote>()->caption); }, true);
    reg.registerProperty(note, QStringLiteral("property Caption:string read TBenchNote__GetCaption;"));
    script::ClassInfo* notes = reg.registerClass(QStringLiteral("TBenchNotes"), QStringLiteral("TObject"));
    reg.registerMethod(notes, QStringLiteral("function TBenchNotes__GetCount(Self:TBenchNotes):Integer;"),
                       [](script::CallContext& ctx) {
                           return script::Value(static_cast<int64_t>(ctx.selfAs<BenchNotes>()->notes.size()));
                       }, true);
    reg.registerMethod(notes, QStringLiteral("function TBenchNotes__GetItems(Self:TBenchNotes;Index: Integer):TBenchNote;"),
                       [](script::CallContext& ctx) {
                           BenchNote& n = ctx.selfAs<BenchNotes>()->notes.at(static_cast<size_t>(ctx.arg(0).toInt()));
                           return script::Value::object(&n, QStringLiteral("TBenchNote"), n.alive);
                       }, true);
    reg.registerProperty(notes, QStringLiteral("property Count:Integer read TBenchNotes__GetCount;"));
    reg.registerProperty(notes, QStringLiteral("property Items[Index: Integer]:TBenchNote read TBenchNotes__GetItems;"));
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
    // ten walks over the notebook, each note's caption read through the bindings
    {"NotesWalk10x10k",
     "var K, I: Integer; S: string;\nbegin\n  for K := 1 to 10 do\n    for I := 0 to Notes.Count - 1 do S := Notes.Items[I].Caption;\nend.",
     "Dim K, I, S\nFor K = 1 To 10\n  For I = 0 To Notes.Count - 1\n    S = Notes.Items(I).Caption\n  Next\nNext",
     "string s;\nfor (int k = 0; k < 10; k++)\n  for (int i = 0; i < Notes.Count; i++) s = Notes.Items[i].Caption;",
     "var s;\nfor (var k = 0; k < 10; k++)\n  for (var i = 0; i < Notes.Count; i++) s = Notes.Items[i].Caption;",
     "local captions = {} for i = 1, 10000 do captions[i] = 'Note ' .. (i - 1) end\n"
     "local meta = {__index = function(t, k) return captions[t.i] end}\n"
     "local notes = {} for i = 1, 10000 do notes[i] = setmetatable({i = i}, meta) end\n"
     "local t0 = os.clock()\n"
     "local s for k = 1, 10 do for i = 1, #notes do s = notes[i].Caption end end"},
    {"TextMethods1M",
     "var I, N: Integer; S: string;\nbegin\n  S := 'abcde';\n  for I := 1 to 1000000 do N := N + S.indexOf('d', I mod 3);\nend.",
     "Dim I, N, S\nS = \"abcde\"\nN = 0\nFor I = 1 To 1000000\n  N = N + S.indexOf(\"d\", I Mod 3)\nNext",
     "string s = \"abcde\";\nint n = 0;\nfor (int i = 1; i <= 1000000; i++) n += s.indexOf(\"d\", i % 3);",
     "var s = \"abcde\";\nvar n = 0;\nfor (var i = 1; i <= 1000000; i++) n += s.indexOf(\"d\", i % 3);",
     "local s = 'abcde' local n = 0 for i = 1, 1000000 do n = n + string.find(s, 'd', i % 3 + 1, true) - 1 end"},
};

const char* const Languages[] = {"paxPascal", "paxBasic", "paxC", "paxJavaScript"};

void registerObjects(script::Scripter& s)
{
    s.registerObject(QStringLiteral("Bench"), QStringLiteral("TBench"), [] {
        return script::Value::object(&benchObject(), QStringLiteral("TBench"), benchObject().alive);
    });
    s.registerObject(QStringLiteral("Notes"), QStringLiteral("TBenchNotes"), [] {
        return script::Value::object(&benchNotes(), QStringLiteral("TBenchNotes"), benchNotes().alive);
    });
}

void runScript(benchmark::State& state, const char* language, const char* text)
{
    registerBenchClass();
    script::Scripter s;
    s.registerAllLanguages();
    registerObjects(s);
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

// Lua times itself (os.clock, its processor time) so that starting the interpreter is not counted; a
// program that builds its data first starts the clock itself.
QString luaCode(const char* program)
{
    const QString text = QString::fromUtf8(program);
    return (text.contains(QLatin1String("local t0 =")) ? QString() : QStringLiteral("local t0 = os.clock()\n")) + text
           + QStringLiteral("\nio.write(string.format('%.9f', os.clock() - t0))");
}

void runLua(benchmark::State& state, const char* program)
{
    const QString code = luaCode(program);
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

// Peak memory (kB) a program adds to its process: for the engine, the high-water mark of a second run in a
// child process less what the child held before it; for Lua, its high-water mark less that of an empty
// program.
long kbField(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(static_cast<int>(qstrlen(name))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

long scriptPeakGrowth(const char* language, const char* text)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        registerBenchClass();
        script::Scripter s;
        s.registerAllLanguages();
        registerObjects(s);
        auto load = [&] {
            s.addModule(QStringLiteral("Bench"), QLatin1String(language));
            s.addCode(QStringLiteral("Bench"), QString::fromUtf8(text));
            s.compile();
        };
        // A first run brings the engine's code into memory. The program is then loaded afresh (what the
        // first run left in its variables goes), what was freed goes back to the system and the high-water
        // mark is set back to what the process holds, so the second run counts what the script itself
        // takes, not memory the first run still held or left in the allocator's free lists.
        load();
        s.run();
        s.reset();
        load();
        malloc_trim(0);
        // Reading the process's status allocates (the heap trimmed just now grows again): done once here,
        // so that the reading before the run does not count as the script's growth.
        kbField("VmRSS:");
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const long before = kbField("VmRSS:");
        s.run();
        const long growth = kbField("VmHWM:") - before;
        (void)!write(fds[1], &growth, sizeof growth);
        _exit(0);
    }
    close(fds[1]);
    long growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return growth;
}

long luaPeak(const QString& code)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray c = code.toUtf8();
        if (FILE* null = std::freopen("/dev/null", "w", stdout); !null)
            _exit(126);
        execlp("lua5.4", "lua5.4", "-e", c.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// Collects the times of every run and prints the table of ratios when all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            const std::string program = name.substr(0, name.find('/'));
            const std::string who = name.substr(program.size() + 1, name.find('/', program.size() + 1) - program.size() - 1);
            // Lua's own clock is processor time; the engine's is this thread's processor time.
            times[program][who] = who == "lua5.4" ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-18s %-14s %10s %10s %7s %12s %12s\n", "program", "language", "ms", "lua ms", "ratio",
                    "peak+ kB", "lua peak+ kB");
        for (const auto& [program, byWho] : times) {
            auto lua = byWho.find("lua5.4");
            for (const auto& [who, t] : byWho) {
                if (who == "lua5.4")
                    continue;
                const double l = lua == byWho.end() ? 0 : lua->second;
                std::printf("%-18s %-14s %10.2f %10.2f %7.2f %12ld %12ld\n", program.c_str(), who.c_str(), t, l,
                            l > 0 ? t / l : 0.0, memory[program][who], memory[program]["lua5.4"]);
            }
        }
    }
    std::map<std::string, std::map<std::string, double>> times;
    std::map<std::string, std::map<std::string, long>> memory;
};

RatioReporter& reporter()
{
    static RatioReporter r;
    return r;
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

int main(int argc, char** argv)
{
    // --skip_memory: times only
    bool memory = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--skip_memory") {
            memory = false;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Peak memory first, each program in its own process.
    const long luaEmpty = memory ? luaPeak(luaCode("")) : 0;
    const std::span<const Program> measured = memory ? std::span<const Program>(Programs) : std::span<const Program>();
    for (const Program& p : measured) {
        const char* texts[] = {p.pascal, p.basic, p.c, p.js};
        for (int l = 0; l < 4; ++l)
            reporter().memory[p.name][Languages[l]] = scriptPeakGrowth(Languages[l], texts[l]);
        const long lua = luaPeak(luaCode(p.lua));
        reporter().memory[p.name]["lua5.4"] = lua < 0 || luaEmpty < 0 ? -1 : lua - luaEmpty;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter());
    benchmark::Shutdown();
    return 0;
}
