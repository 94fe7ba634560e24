// Start-up with a large default notebook: from creating the main window to the first note shown in
// the editor, beside loading the same packed notebook through the core alone (unpack, index, tree),
// and selecting a note in the tree once the program runs.
#include "app/EditorPanel.h"
#include "app/Main.h"
#include "app/WorkspaceEditor.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/notebook/TNoteBook.h"

#include "bench/support/NotebookMaker.h"
#include "bench/support/PerSize.h"
#include "bench/support/ProgramMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include "widgets/NoteTreeModel.h"
#include "widgets/Prompts.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// One packed notebook per size, "Default.vrk": notes with an RTF body of about 1 KB, a tree a few
// levels deep, and the last note's identifier as the note shown at start.
struct Generated {
    QTemporaryDir dir;
    QString archive;
    QString lastNote;
    QStringList ids;
};

void generate(Generated& g, int notes)
{
    const QString userFolder = g.dir.path() + QStringLiteral("/Notes");
    QDir().mkpath(userFolder);
    g.ids = bench_support::makeNotebook(userFolder + QStringLiteral("/Default/Default.ntb"), notes, 1000);
    g.lastNote = g.ids.last();
    g.archive = userFolder + QStringLiteral("/Default.vrk");
}

Generated& notebookOf(int notes)
{
    return bench_support::perSize<Generated>(notes, generate);
}

// A fresh program folder holding only the packed notebook (and the settings naming its last note).
std::unique_ptr<QTemporaryDir> freshProgramFolder(const Generated& g)
{
    auto dir = std::make_unique<QTemporaryDir>();
    QDir().mkpath(dir->path() + QStringLiteral("/Notes"));
    QFile::copy(g.archive, dir->path() + QStringLiteral("/Notes/Default.vrk"));
    QFile ini(dir->path() + QStringLiteral("/Vardelle.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Notebook]\r\nDefault=Default\r\nLastNote=" + g.lastNote.toLatin1() + "\r\n");
    return dir;
}

void BM_CoreLoad(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = freshProgramFolder(g);
        UserFolder = dir->path() + QStringLiteral("/Notes");
        state.ResumeTiming();
        QTreeView tree;
        TNoteBook nb;
        tree.setModel(new widgets::NoteTreeModel(&nb, &tree));
        nb.setFileName(UserFolder + QStringLiteral("/Default/Default.ntb"));
        if (!nb.Load(true))
            state.SkipWithError("load failed");
        nb.GoToNote(g.lastNote);
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ProgramStartToFirstNote(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = freshProgramFolder(g);
        core::setProgramFolder(dir->path());
        state.ResumeTiming();
        {
            MainWindow frm;
            widgets::Prompts::setUnattended(true); // no box waits for a user in a benchmark
            frm.startUp({});
            frm.show();
            QApplication::processEvents();
            if (frm.selectedNoteId() != g.lastNote || !frm.editorPanel()->editor()->toPlainText().startsWith(QStringLiteral("Note ")))
                state.SkipWithError("the last note is not shown");
            state.PauseTiming();
            CloseWithoutSaving = true; // the folder is thrown away: nothing needs writing
        }
        CloseWithoutSaving = false;
        dir.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Selecting notes one after another in the running program: each opens its note in the editor.
void BM_SelectNote(benchmark::State& state)
{
    Generated& g = notebookOf(static_cast<int>(state.range(0)));
    auto dir = freshProgramFolder(g);
    core::setProgramFolder(dir->path());
    MainWindow frm;
    widgets::Prompts::setUnattended(true); // no box waits for a user in a benchmark
    frm.startUp({});
    frm.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        frm.NoteBook->GoToNote(g.ids.at((i * 7919) % g.ids.size()));
        ++i;
    }
    if (frm.editorPanel()->editor()->toPlainText().isEmpty())
        state.SkipWithError("no note shown");
    CloseWithoutSaving = true;
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_CoreLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProgramStartToFirstNote)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectNote)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench_support::runProgramBenchmarks(argc, argv);
}
