// Opening very large notes in the running program: the time until the window answers again (a timer
// posted at the click fires) and until the note is shown, for notes of 1, 16, 30 and 100 MB and a note
// of one unbroken 300,000-character word, beside reading the same file's bytes and "unrtf --text" on it
// (stopped after a minute: it takes minutes on the largest notes).
#include "app/Main.h"
#include "app/WorkspaceEditor.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/notebook/TNoteBook.h"
#include "widgets/Prompts.h"

#include "bench/support/ProgramMain.h"
#include "bench/support/Summary.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kWord = 0; // the argument of the note of one 300,000-character word; others are sizes in MB

QByteArray noteOf(int arg)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    if (arg == kWord)
        return rtf + QByteArray(300'000, 'w') + "\\par}";
    const qsizetype size = qsizetype(arg) * 1000 * 1000;
    rtf.reserve(size + 200);
    for (int i = 0; rtf.size() < size; ++i)
        rtf += "Line " + QByteArray::number(i) + " of a very large note, with \\b some\\b0  words in it.\\par\n";
    return rtf + "}";
}

// The running program with a notebook of two notes: 'large' (its file replaced per size) and 'small'.
struct Program {
    Program()
    {
        core::setProgramFolder(dir.path());
        const QString userFolder = dir.path() + QStringLiteral("/Notes");
        QDir().mkpath(userFolder);
        {
            TNoteBook nb;
            nb.NewNotebook(userFolder + QStringLiteral("/Default/Default.ntb"));
            large = nb.NoteCollection()->AddNote(GetGUID(), QStringLiteral("0"), QStringLiteral("Large"))->ID;
            small = nb.NoteCollection()->AddNote(GetGUID(), QStringLiteral("0"), QStringLiteral("Small"))->ID;
            nb.Save(true);
        }
        frm = std::make_unique<MainWindow>();
        widgets::Prompts::setUnattended(true); // no box waits for a user in a benchmark
        frm->startUp({});
        frm->show();
        QApplication::processEvents();
    }
    QString largeFile() const { return frm->NoteBook->GetFilePath(large); }

    QTemporaryDir dir;
    QString large, small;
    std::unique_ptr<MainWindow> frm;
};

Program& program()
{
    static Program p;
    return p;
}

int g_writtenArg = -1;
std::map<int, double> g_longestStall; // per note: the longest time the window did not answer, in ms

void writeNote(int arg)
{
    if (g_writtenArg == arg)
        return;
    Program& p = program();
    p.frm->NoteBook->GoToNote(p.small);
    QFile f(p.largeFile());
    f.open(QIODevice::WriteOnly);
    f.write(noteOf(arg));
    g_writtenArg = arg;
}

// From selecting the note to the window answering (a timer posted then fires), and to the note shown.
void open(benchmark::State& state, bool untilShown)
{
    const int arg = int(state.range(0));
    writeNote(arg);
    Program& p = program();
    for (auto _ : state) {
        p.frm->NoteBook->GoToNote(p.small);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        bool answered = false;
        QTimer::singleShot(0, qApp, [&] { answered = true; });
        p.frm->NoteBook->GoToNote(p.large);
        while (!answered)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (untilShown) {
            // The longest time the window did not answer while the note was read and shown: the
            // longest gap between the ticks of a timer running meanwhile.
            qint64 lastTick = clock.elapsed();
            qint64 longest = lastTick;
            QTimer ticks;
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                longest = std::max(longest, clock.elapsed() - lastTick);
                lastTick = clock.elapsed();
            });
            ticks.start(5);
            while (p.frm->editorBinding().kind() == EditorBinding::Kind::Opening)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QApplication::processEvents();
            longest = std::max(longest, clock.elapsed() - lastTick);
            g_longestStall[arg] = double(longest);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_OpenToAnswering(benchmark::State& state)
{
    open(state, false);
}

void BM_OpenToShown(benchmark::State& state)
{
    open(state, true);
}

// References: the file's bytes read, and unrtf's plain text of the same file.
void BM_ReadBytes(benchmark::State& state)
{
    writeNote(int(state.range(0)));
    for (auto _ : state) {
        QFile f(program().largeFile());
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
}

// unrtf takes minutes on the largest notes (about 4 minutes for 16 MB on a loaded machine): it is
// stopped at this time, which then stands as a lower bound, so that the summary always comes.
constexpr int kUnrtfCapMs = 60'000;
std::map<int, bool> g_unrtfCapped;

void BM_UnrtfText(benchmark::State& state)
{
    const int arg = int(state.range(0));
    writeNote(arg);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), QStringLiteral("--text"), program().largeFile()});
        // Its output is read as it comes, or unrtf would wait on a full pipe.
        qint64 read = 0;
        while (unrtf.state() != QProcess::NotRunning && clock.elapsed() < kUnrtfCapMs) {
            unrtf.waitForReadyRead(100);
            read += unrtf.readAllStandardOutput().size();
        }
        g_unrtfCapped[arg] = unrtf.state() != QProcess::NotRunning;
        if (g_unrtfCapped[arg]) {
            unrtf.kill();
            unrtf.waitForFinished(-1);
        }
        read += unrtf.readAllStandardOutput().size();
        benchmark::DoNotOptimize(read);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void printSummary(bench_support::SummaryReporter& reporter)
{
    std::printf("\nA note chosen: the time until the window answers and the longest time it does not answer until\n"
                "the note is shown (aim: within 1 s), the time until it is shown, beside reading the file and unrtf:\n");
    for (const char* arg : {"1", "16", "30", "100", "0"}) {
        const auto stall = g_longestStall.find(std::atoi(arg));
        const std::string suffix = std::string("/") + arg + "/iterations:1";
        const auto time = [&](const char* name, const char* kind) {
            const auto it = reporter.times.find(std::string(name) + suffix + kind);
            return it == reporter.times.end() ? -1.0 : it->second;
        };
        const double answering = time("BM_OpenToAnswering", "/manual_time");
        const double longest = stall == g_longestStall.end() ? -1.0 : stall->second;
        const bool capped = g_unrtfCapped[std::atoi(arg)];
        std::printf("%-18s answering %7.1f ms, longest stall %7.1f ms %-6s shown %9.1f ms   read bytes %7.1f ms   "
                    "unrtf %s%9.1f ms\n",
                    std::string(arg) == "0" ? "300,000-char word" : (std::string(arg) + " MB").c_str(), answering,
                    longest, answering < 0 || longest < 0 ? "" : std::max(answering, longest) <= 1000 ? "ok" : "MISSED",
                    time("BM_OpenToShown", "/manual_time"), time("BM_ReadBytes", "/real_time"), capped ? ">" : " ",
                    time("BM_UnrtfText", "/manual_time"));
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(16)->Arg(30)->Arg(100)->Arg(kWord)->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

BENCHMARK(BM_OpenToAnswering)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_OpenToShown)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_ReadBytes)->Apply(sizes)->UseRealTime();
BENCHMARK(BM_UnrtfText)->Apply(sizes)->UseManualTime();

int main(int argc, char** argv)
{
    bench_support::SummaryReporter reporter;
    return bench_support::runProgramBenchmarks(argc, argv, &reporter, [&reporter] {
        printSummary(reporter);
        CloseWithoutSaving = true; // the folder is thrown away: nothing needs writing
        program().frm.reset();
    });
}
