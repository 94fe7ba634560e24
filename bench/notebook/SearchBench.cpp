// Speed of the text search over a large notebook: plain and wildcard search, beside the plain-text
// export of the same bodies alone (what the search cannot do without) and grep over the raw files
// (reading them, the floor of any search).
#include "core/Helpers.h"
#include "core/notebook/TNoteBook.h"
#include "platform/rtf/Rtf.h"

#include "bench/support/PerSize.h"
#include "bench/support/Summary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

// One notebook per size: notes with an RTF body of about 2 KB (words, bold runs, a table every
// tenth note), one note in fifty holding the word the benchmarks look for.
struct Generated {
    // Owns the files on disk; the bodies the notebook points at live under it, so it must outlive
    // nb.
    QTemporaryDir dir;
    // Kept alive between runs, so every iteration searches the same notebook without loading it
    // again.
    std::unique_ptr<TNoteBook> nb;
    QString folder;
};

// UserFolder is set before NewNotebook so the notebook and its body files land inside the
// temporary folder.
void generate(Generated& g, int notes)
{
    UserFolder = g.dir.path() + QStringLiteral("/Notes");
    QDir().mkpath(UserFolder);
    g.nb = std::make_unique<TNoteBook>();
    g.nb->NewNotebook(UserFolder + QStringLiteral("/Big/Big.ntb"));
    QByteArray filler;
    for (int i = 0; filler.size() < 2000; ++i)
        filler += "\\par Line " + QByteArray::number(i) + " of a note with some words in it, \\b bold\\b0  and plain. ";
    // One table row, added to every tenth note (i = 0, 10, 20, ...), so the text export also has
    // table cells to handle.
    const QByteArray table = "\\par\\trowd\\cellx2000\\cellx4000 one\\cell two\\cell\\row\\pard ";
    for (int i = 0; i < notes; ++i) {
        const core::ObjectRef<TNote> note =
            g.nb->NoteCollection()->AddNote(GetGUID(), QStringLiteral("0"), QStringLiteral("Note number %1").arg(i));
        QFile body(g.nb->GetFilePath(note->ID));
        body.open(QIODevice::WriteOnly);
        // A note whose index is a multiple of 50 ends with the searched word: for 1000 notes that
        // is i = 0, 50, ..., 950, twenty notes.
        body.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + filler + (i % 10 == 0 ? table : "")
                   + (i % 50 == 0 ? "\\par quartzite" : "") + "}");
    }
    g.folder = QDir(UserFolder).filePath(QStringLiteral("Big"));
}

Generated& notebook(int notes)
{
    return bench_support::perSize<Generated>(notes, generate);
}

void BM_FindPlain(benchmark::State& state)
{
    Generated& g = notebook(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The mixed case only finds the lowercase word written into the bodies if the search
        // ignores letter case; otherwise the count check below fails.
        g.nb->FindText(QStringLiteral("QuartzITE"), nullptr, false);
        benchmark::DoNotOptimize(g.nb->FoundNotesCollection()->Count());
    }
    // Expected hits are the multiples of 50 below the size, rounded up: (1000 + 49) / 50 = 20,
    // (10000 + 49) / 50 = 200.
    if (g.nb->FoundNotesCollection()->Count() != (state.range(0) + 49) / 50)
        state.SkipWithError("wrong number of hits");
}

void BM_FindWild(benchmark::State& state)
{
    Generated& g = notebook(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The two question marks need a two-digit line number from the filler, and the trailing
        // part still needs the searched word, so the hit count is the same as for the plain
        // search.
        g.nb->FindText(QStringLiteral("*line ?? of*quartz*"), nullptr, true);
        benchmark::DoNotOptimize(g.nb->FoundNotesCollection()->Count());
    }
    if (g.nb->FoundNotesCollection()->Count() != (state.range(0) + 49) / 50)
        state.SkipWithError("wrong number of hits");
}

// Reading every body file and exporting it as plain text, nothing more.
void BM_ExportOnly(benchmark::State& state)
{
    Generated& g = notebook(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qsizetype total = 0;
        const TNoteCollection* notes = g.nb->NoteCollection();
        for (int i = 0; i < notes->Count(); ++i) {
            // Each body is found through its note's identifier, the same path the search takes to
            // its files.
            QFile f(g.nb->GetFilePath(notes->idAt(i)));
            if (f.open(QIODevice::ReadOnly))
                total += rtf::rtfToPlainText(f.readAll(), 500).size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// The floor of the search: one pass over each body file that drops control words and the groups
// that hold no text, turns paragraph marks into line breaks and \'hh into characters, then
// looks for the text with letter case ignored.
QString stripRtf(const QByteArray& bytes)
{
    // No control word or escape yields more characters than it has bytes, so the input size is
    // enough room for the output.
    QString out;
    out.reserve(bytes.size());
    // depth counts open braces; skipFrom is the depth of the group being dropped, or -1 while text
    // is kept.
    int depth = 0, skipFrom = -1;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        const char c = *p++;
        if (c == '{') {
            ++depth;
            // Only the outermost group to drop is recorded, so a nested group inside it cannot end
            // the skipping early.
            if (skipFrom < 0 && p < end && *p == '\\') {
                const char* w = p + 1;
                // Each view is cut to the bytes that remain, so a word near the end is compared
                // without reading past it.
                if (w < end && (*w == '*' || std::string_view(w, std::min<size_t>(7, end - w)) == "fonttbl"
                                || std::string_view(w, std::min<size_t>(8, end - w)) == "colortbl"
                                || std::string_view(w, std::min<size_t>(10, end - w)) == "stylesheet"))
                    skipFrom = depth;
            }
        } else if (c == '}') {
            // In "{\rtf1{\fonttbl{\f0 Arial;}}", fonttbl opens at depth 2, the inner group closes
            // at depth 3 and is ignored, and the close at depth 2 resumes text, so "Arial;" never
            // reaches the output.
            if (depth == skipFrom)
                skipFrom = -1;
            --depth;
        } else if (c == '\\') {
            // A control word is letters, then an optional signed number, then one space that
            // belongs to it: "\b0  and" drops "b0" and one space and keeps the second as text.
            if (p < end && std::isalpha(static_cast<unsigned char>(*p))) {
                const char* w = p;
                while (p < end && std::isalpha(static_cast<unsigned char>(*p)))
                    ++p;
                const std::string_view word(w, static_cast<size_t>(p - w));
                while (p < end && (*p == '-' || std::isdigit(static_cast<unsigned char>(*p))))
                    ++p;
                if (p < end && *p == ' ')
                    ++p;
                if (skipFrom < 0 && (word == "par" || word == "line"))
                    out += QLatin1String("\r\n");
            } else if (p < end && *p == '\'' && end - p >= 3) {
                if (skipFrom < 0)
                    out += QChar(QByteArray(p + 1, 2).toInt(nullptr, 16));
                p += 3;
            } else if (p < end) {
                if (skipFrom < 0 && (*p == '\\' || *p == '{' || *p == '}'))
                    out += QLatin1Char(*p);
                ++p;
            }
        } else if (c != '\r' && c != '\n' && skipFrom < 0) {
            out += QLatin1Char(c);
        }
    }
    return out;
}

void BM_OnePassStrip(benchmark::State& state)
{
    Generated& g = notebook(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        const TNoteCollection* notes = g.nb->NoteCollection();
        for (int i = 0; i < notes->Count(); ++i) {
            QFile f(g.nb->GetFilePath(notes->idAt(i)));
            if (f.open(QIODevice::ReadOnly) && stripRtf(f.readAll()).contains(QLatin1String("quartzite"), Qt::CaseInsensitive))
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    // hits holds the count of the last iteration, which is the same as any other since the files
    // do not change.
    if (hits != (state.range(0) + 49) / 50)
        state.SkipWithError("wrong number of hits");
}

// grep over the raw bytes of the same files.
void BM_Grep(benchmark::State& state)
{
    Generated& g = notebook(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QProcess p;
        // -r walks the folder, -i ignores letter case and -l prints each matching file once, so
        // grep can stop reading a file at its first hit.
        p.start(QStringLiteral("grep"), {QStringLiteral("-ril"), QStringLiteral("quartzite"), g.folder});
        // Ten minutes at most; on a timeout the benchmark is marked failed and the loop ends.
        if (!p.waitForFinished(600000)) {
            state.SkipWithError("grep did not finish");
            break;
        }
        benchmark::DoNotOptimize(p.readAllStandardOutput().size());
    }
}

#define SIZES ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_FindPlain) SIZES;
BENCHMARK(BM_FindWild) SIZES;
BENCHMARK(BM_ExportOnly) SIZES;
BENCHMARK(BM_Grep) SIZES;
BENCHMARK(BM_OnePassStrip) SIZES;

} // namespace

using bench_support::ratio;
using bench_support::SummaryReporter;

int main(int argc, char** argv)
{
    // The last argument leaves a platform the caller already chose; offscreen lets QApplication
    // start without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");
    for (const char* n : {"1000", "10000"}) {
        const std::string s = std::string("/") + n + "/real_time";
        std::printf("-- %s notes\n", n);
        // The matching itself adds little to the export every search needs.
        ratio(rep, "plain search / export alone", "BM_FindPlain" + s, "BM_ExportOnly" + s, 1.3);
        ratio(rep, "wildcard search / export alone", "BM_FindWild" + s, "BM_ExportOnly" + s, 1.3);
        ratio(rep, "plain search / one-pass RTF stripper", "BM_FindPlain" + s, "BM_OnePassStrip" + s, 1.5);
        ratio(rep, "plain search / grep -ril", "BM_FindPlain" + s, "BM_Grep" + s, 15.0);
        // Scales the plain search to 1000 notes: a time of 500 for 10000 notes prints 50.0.
        if (rep.times.count("BM_FindPlain" + s))
            std::printf("%-46s %7.1f ms\n", "plain search, per 1000 notes",
                        rep.times["BM_FindPlain" + s] * 1000.0 / std::atof(n));
    }
    return 0;
}
