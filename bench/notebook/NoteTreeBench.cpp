// Speed of the notes tree over a large notebook held in memory: sorting a folder by caption (what
// expanding a note does), filling the Select Notes tree (every level sorted), and looking notes up
// by identifier, each beside the same work done on a plain list, Qt's own item model or hashes.
#include "core/Helpers.h"
#include "core/notebook/TNoteBook.h"
#include "widgets/NoteTreeModel.h"

#include "bench/support/PerSize.h"
#include "bench/support/Summary.h"

#include <benchmark/benchmark.h>

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kRoot = QStringLiteral("0");

// Captions in no order: the numbers go round a prime cycle.
QString captionOf(int i, int notes)
{
    return QStringLiteral("Note %1").arg((static_cast<long long>(i) * 7919) % (notes + 1));
}

struct Notebook {
    TNoteBook nb;
    QStringList ids;
    std::vector<QString> captions;
};

// Every note in one folder under the root.
void makeFlat(Notebook& n, int notes)
{
    n.nb.AddRootNote(QStringLiteral("Flat"));
    for (int i = 0; i < notes; ++i) {
        const QString id = GetGUID();
        n.nb.NoteCollection()->AddNote(id, kRoot, captionOf(i, notes));
        n.ids << id;
        n.captions.push_back(captionOf(i, notes));
    }
}

// A tree some levels deep: every tenth note opens a new branch under the root.
void makeBranches(Notebook& n, int notes)
{
    n.nb.AddRootNote(QStringLiteral("Branches"));
    QString parent = kRoot;
    for (int i = 0; i < notes; ++i) {
        if (i % 10 == 0)
            parent = kRoot;
        const QString id = GetGUID();
        n.nb.NoteCollection()->AddNote(id, parent, captionOf(i, notes));
        n.ids << id;
        n.captions.push_back(captionOf(i, notes));
        parent = id;
    }
}

Notebook& flat(const benchmark::State& state)
{
    return bench_support::perSize<Notebook>(static_cast<int>(state.range(0)), makeFlat);
}

Notebook& branches(const benchmark::State& state)
{
    return bench_support::perSize<Notebook>(static_cast<int>(state.range(0)) + 1, [](Notebook& n, int size) {
        makeBranches(n, size - 1);
    });
}

// Expanding a folder of N notes sorts its rows by caption.
void BM_SortFolder(benchmark::State& state)
{
    Notebook& n = flat(state);
    widgets::NoteTreeModel model(&n.nb);
    for (auto _ : state) {
        state.PauseTiming();
        n.nb.RebuildHierarchy(); // the rows back in the notes' order
        state.ResumeTiming();
        if (!model.sortChildren(model.indexOf(kRoot)))
            state.SkipWithError("nothing sorted");
    }
}

// The floor: the same captions sorted in a list with the same comparison.
void BM_SortCaptionList(benchmark::State& state)
{
    Notebook& n = flat(state);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> captions = n.captions;
        state.ResumeTiming();
        std::stable_sort(captions.begin(), captions.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        benchmark::DoNotOptimize(captions.data());
    }
}

// The Select Notes dialog: a new model over the notebook with every level sorted.
void BM_SelectNotesFill(benchmark::State& state)
{
    Notebook& n = branches(state);
    for (auto _ : state) {
        widgets::NoteTreeModel model(&n.nb);
        std::vector<QModelIndex> pending{QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            model.sortChildren(parent);
            for (int row = 0; row < model.rowCount(parent); ++row)
                pending.push_back(model.index(row, 0, parent));
        }
    }
}

// The same tree in Qt's own item model, filled from the notes and sorted at every level.
void BM_StandardModelFill(benchmark::State& state)
{
    Notebook& n = branches(state);
    for (auto _ : state) {
        QStandardItemModel model;
        QStandardItem* root = new QStandardItem(QStringLiteral("Branches"));
        model.appendRow(root);
        QStandardItem* parent = root;
        for (size_t i = 0; i < n.captions.size(); ++i) {
            if (i % 10 == 0)
                parent = root;
            auto* item = new QStandardItem(n.captions[i]);
            parent->appendRow(item);
            parent = item;
        }
        model.sort(0);
    }
}

// Every note looked up by identifier once (a script's walk by Find, the links panel's names).
void BM_FindEveryNote(benchmark::State& state)
{
    Notebook& n = flat(state);
    for (auto _ : state) {
        long long total = 0;
        for (const QString& id : n.ids)
            total += n.nb.Find(id) + n.nb.NodeCaption(id).size() + (n.nb.IsNodeLocked(id) ? 1 : 0);
        benchmark::DoNotOptimize(total);
    }
}

// The floor: the same three look-ups in hashes of the positions, captions and locks.
void BM_HashEveryNote(benchmark::State& state)
{
    Notebook& n = flat(state);
    QHash<QString, int> positions;
    QHash<QString, QString> captions;
    QHash<QString, bool> locks;
    for (int i = 0; i < n.ids.size(); ++i) {
        positions.insert(n.ids.at(i), i);
        captions.insert(n.ids.at(i), n.captions[static_cast<size_t>(i)]);
        locks.insert(n.ids.at(i), false);
    }
    for (auto _ : state) {
        long long total = 0;
        for (const QString& id : n.ids)
            total += positions.value(id, -1) + captions.value(id).size() + (locks.value(id) ? 1 : 0);
        benchmark::DoNotOptimize(total);
    }
}

#define SIZES ->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_SortFolder) SIZES;
BENCHMARK(BM_SortCaptionList) SIZES;
BENCHMARK(BM_SelectNotesFill) SIZES;
BENCHMARK(BM_StandardModelFill) SIZES;
BENCHMARK(BM_FindEveryNote) SIZES;
BENCHMARK(BM_HashEveryNote) SIZES;

} // namespace

using bench_support::ratio;
using bench_support::SummaryReporter;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");
    for (const char* n : {"10000", "65000"}) {
        const std::string s = std::string("/") + n + "/real_time";
        std::printf("-- %s notes\n", n);
        ratio(rep, "sort a folder / sort a list of its captions", "BM_SortFolder" + s, "BM_SortCaptionList" + s, 2.0);
        ratio(rep, "fill Select Notes / Qt item model, filled, sorted", "BM_SelectNotesFill" + s,
              "BM_StandardModelFill" + s, 1.5);
        ratio(rep, "find every note / the same look-ups in hashes", "BM_FindEveryNote" + s, "BM_HashEveryNote" + s, 2.0);
    }
    benchmark::Shutdown();
    return 0;
}
