// Speed of a large notebook: saving the index, loading it with the tree, packing and unpacking,
// each beside the same work done by an independent tool (xmllint, gcab, cabextract).
// Every file-writing run starts after a sync, so that none pays for the writes of another.
// Packing flushes the new archive to disk before it replaces the old one (gcab does not), and
// removes the folder afterwards (no tool does): the summary shows it with and without that step.
#include "core/Helpers.h"
#include "core/notebook/IndexFile.h"
#include "core/notebook/TNoteBook.h"

#include "bench/support/PerSize.h"
#include "bench/support/Summary.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include "widgets/NoteTreeModel.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One generated notebook per size: notes with an RTF body of about 2 KB, three tags and one link.
struct Generated {
    QTemporaryDir dir;
    QString index;   // the index file
    QString folder;  // the notebook folder
    QString pristine; // a copy of the folder, to put back after packing
    QString archive;
};

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}

void generate(Generated& g, int notes)
{
    UserFolder = g.dir.path() + QStringLiteral("/Notes");
    QDir().mkpath(UserFolder);
    TNoteBook nb;
    nb.NewNotebook(UserFolder + QStringLiteral("/Big/Big.ntb"));
    QString parent = QStringLiteral("0");
    QString previous = QStringLiteral("0");
    QByteArray filler;
    for (int i = 0; filler.size() < 2000; ++i)
        filler += "\\par Line " + QByteArray::number(i) + " of a note with some words in it, \\b bold\\b0  and plain. ";
    for (int i = 0; i < notes; ++i) {
        // A tree some levels deep: every tenth note opens a new branch under the root.
        if (i % 10 == 0)
            parent = QStringLiteral("0");
        const core::ObjectRef<TNote> note =
            nb.NoteCollection()->AddNote(GetGUID(), parent, QStringLiteral("Note number %1").arg(i));
        note->CreationTime = QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60, i % 60));
        note->TagCollection.AddTag(QStringLiteral("Project"), QStringLiteral("p%1").arg(i % 7), QStringLiteral("p"));
        note->TagCollection.AddTag(QStringLiteral("Status"), QStringLiteral("open"), QStringLiteral("new"));
        note->TagCollection.AddTag(QStringLiteral("Owner"), QStringLiteral("me"), QString());
        note->LinkCollection.AddLink(note->ID, previous, QStringLiteral("see also"));
        QFile body(nb.GetFilePath(note->ID));
        body.open(QIODevice::WriteOnly);
        body.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + filler + "}");
        previous = note->ID;
        parent = note->ID;
    }
    nb.Save(false);
    g.index = nb.FileName();
    g.folder = QDir(UserFolder).filePath(QStringLiteral("Big"));
    g.archive = UserFolder + QStringLiteral("/Big.vrk");
    g.pristine = g.dir.path() + QStringLiteral("/pristine");
    copyFolder(g.folder, g.pristine);
}

Generated& notebookOf(int notes)
{
    return bench_support::perSize<Generated>(notes, generate);
}

int runTool(const QString& program, const QStringList& args, const QString& workDir = QString())
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    p.waitForFinished(-1);
    return p.exitCode();
}

void useFolderOf(Generated& g)
{
    UserFolder = g.dir.path() + QStringLiteral("/Notes");
    if (!QFile::exists(g.index)) {
        DeleteFolder(g.folder);
        copyFolder(g.pristine, g.folder);
    }
}

// The generated notebook of the run's size, set to its index file and shown in a tree of its own (not loaded yet).
struct NotebookWithTree {
    explicit NotebookWithTree(const benchmark::State& state)
    {
        Generated& g = notebookOf(static_cast<int>(state.range(0)));
        useFolderOf(g);
        tree.setModel(new widgets::NoteTreeModel(&nb, &tree));
        nb.setFileName(g.index);
    }
    QTreeView tree;
    TNoteBook nb;
};

void BM_SaveIndex(benchmark::State& state)
{
    NotebookWithTree opened(state);
    TNoteBook& nb = opened.nb;
    nb.Load(false);
    for (auto _ : state)
        nb.Save(false);
}

// The part of saving that is the program's own: making the index text in memory.
void BM_IndexText(benchmark::State& state)
{
    NotebookWithTree opened(state);
    TNoteBook& nb = opened.nb;
    nb.Load(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::notebook::writeIndex(*nb.NoteCollection()).size());
}

// The floor of saving the index: writing the same bytes to a new file, flushing it to disk and
// renaming it over the old one.
void BM_PlainWrite(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    useFolderOf(g);
    QFile in(g.index);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QByteArray temp = QFile::encodeName(g.index + QStringLiteral(".plain"));
    const QByteArray target = QFile::encodeName(g.index + QStringLiteral(".copy"));
    for (auto _ : state) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size())
            state.SkipWithError("write failed");
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.constData(), target.constData());
    }
    ::unlink(target.constData());
}

// The same, and the folder flushed after the rename as the save does, so that the new name is on the disk too.
void BM_PlainWriteSyncFolder(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    useFolderOf(g);
    QFile in(g.index);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QByteArray temp = QFile::encodeName(g.index + QStringLiteral(".plain"));
    const QByteArray target = QFile::encodeName(g.index + QStringLiteral(".copy"));
    const QByteArray folder = QFile::encodeName(g.folder);
    for (auto _ : state) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size())
            state.SkipWithError("write failed");
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.constData(), target.constData());
        const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        ::fsync(dirFd);
        ::close(dirFd);
    }
    ::unlink(target.constData());
}

// A walk over every note reading its caption (the tag filter's and a script's walk), beside the same
// walk over a plain array of the captions.
TNoteBook& walkedNotebook(int notes)
{
    static std::map<int, std::unique_ptr<TNoteBook>> made;
    std::unique_ptr<TNoteBook>& nb = made[notes];
    if (!nb) {
        nb = std::make_unique<TNoteBook>();
        for (int i = 0; i < notes; ++i)
            nb->NoteCollection()->AddNote(GetGUID(), QStringLiteral("0"), QStringLiteral("Note number %1").arg(i));
    }
    return *nb;
}

void BM_WalkNotes(benchmark::State& state)
{
    const TNoteCollection& notes = *walkedNotebook(static_cast<int>(state.range(0))).NoteCollection();
    for (auto _ : state) {
        qsizetype total = 0;
        notes.forEachNote([&total](const TNote& note) { total += note.Caption.size(); });
        benchmark::DoNotOptimize(total);
    }
}

void BM_WalkCaptionArray(benchmark::State& state)
{
    std::vector<QString> captions;
    for (int i = 0; i < state.range(0); ++i)
        captions.push_back(QStringLiteral("Note number %1").arg(i));
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& caption : captions)
            total += caption.size();
        benchmark::DoNotOptimize(total);
    }
}

void BM_LoadWithTree(benchmark::State& state)
{
    NotebookWithTree opened(state);
    TNoteBook& nb = opened.nb;
    for (auto _ : state) {
        if (!nb.Load(false))
            state.SkipWithError("load failed");
    }
}

void BM_XmllintParse(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    useFolderOf(g);
    for (auto _ : state)
        runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), g.index});
}

void BM_Pack(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        useFolderOf(g);
        TNoteBook nb;
        nb.setFileName(g.index);
        ::sync();
        state.ResumeTiming();
        nb.Compress();
    }
    useFolderOf(g);
}

// The part of packing that no archive tool does: removing the notebook folder afterwards.
void BM_RemoveFolder(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    const QString copy = g.dir.path() + QStringLiteral("/removed");
    for (auto _ : state) {
        state.PauseTiming();
        copyFolder(g.pristine, copy);
        ::sync();
        state.ResumeTiming();
        DeleteFolder(copy);
    }
}

void BM_GcabCreate(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    useFolderOf(g);
    const QStringList files = QDir(g.folder).entryList(QDir::Files);
    const QString out = g.dir.path() + QStringLiteral("/gcab.cab");
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        runTool(QStringLiteral("gcab"), QStringList{QStringLiteral("-c"), QStringLiteral("-z"), out} + files, g.folder);
    }
}

void BM_Unpack(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    useFolderOf(g);
    {
        TNoteBook nb;
        nb.setFileName(g.index);
        nb.Compress();
    }
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFolder(g.folder);
        TNoteBook nb;
        nb.setFileName(g.index);
        ::sync();
        state.ResumeTiming();
        nb.Decompress();
    }
}

void BM_Cabextract(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    const QString out = g.dir.path() + QStringLiteral("/cabextract");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out).removeRecursively();
        ::sync();
        state.ResumeTiming();
        runTool(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), out, g.archive});
    }
}

#define SIZES ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_SaveIndex) SIZES;
BENCHMARK(BM_IndexText) SIZES;
BENCHMARK(BM_PlainWrite) SIZES;
BENCHMARK(BM_PlainWriteSyncFolder) SIZES;
BENCHMARK(BM_WalkNotes)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_WalkCaptionArray)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_LoadWithTree) SIZES;
BENCHMARK(BM_XmllintParse) SIZES;
BENCHMARK(BM_Pack) SIZES;
BENCHMARK(BM_RemoveFolder) SIZES;
BENCHMARK(BM_GcabCreate) SIZES;
BENCHMARK(BM_Unpack) SIZES;
BENCHMARK(BM_Cabextract) SIZES;

} // namespace

using bench_support::ratio;
using bench_support::SummaryReporter;

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");
    for (const char* n : {"1000", "10000"}) {
        const std::string s = std::string("/") + n + "/real_time";
        std::printf("-- %s notes\n", n);
        ratio(rep, "save index / plain write + fsync + rename", "BM_SaveIndex" + s, "BM_PlainWrite" + s, 3.0);
        ratio(rep, "save index / the same + fsync of the folder", "BM_SaveIndex" + s, "BM_PlainWriteSyncFolder" + s, 3.0);
        ratio(rep, "load with tree / xmllint --noout", "BM_LoadWithTree" + s, "BM_XmllintParse" + s, 3.0);
        ratio(rep, "pack / gcab -c -z", "BM_Pack" + s, "BM_GcabCreate" + s, 1.2);
        if (rep.times.count("BM_Pack" + s) && rep.times.count("BM_RemoveFolder" + s)
            && rep.times["BM_Pack" + s] > rep.times["BM_RemoveFolder" + s]) {
            rep.times["pack-archive" + s] = rep.times["BM_Pack" + s] - rep.times["BM_RemoveFolder" + s];
            ratio(rep, "pack without removing the folder / gcab -c -z", "pack-archive" + s, "BM_GcabCreate" + s, 1.2);
        }
        ratio(rep, "unpack / cabextract", "BM_Unpack" + s, "BM_Cabextract" + s, 1.2);
        ratio(rep, "walk over the notes / over an array of captions", "BM_WalkNotes" + s, "BM_WalkCaptionArray" + s,
              3.0);
    }
    std::printf("-- growth from 1,000 to 10,000 notes\n");
    for (const char* b : {"BM_SaveIndex", "BM_LoadWithTree", "BM_Pack", "BM_Unpack"})
        ratio(rep, b, std::string(b) + "/10000/real_time", std::string(b) + "/1000/real_time", 12.0);
    benchmark::Shutdown();
    return 0;
}
