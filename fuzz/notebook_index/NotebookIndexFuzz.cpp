// Feeds any bytes to the notebook index reader: in memory (read, write back, read again) and
// through a notebook that loads them from its folder, shown by its item model (checked by Qt's model tester).
#include "../FuzzApp.h"

#include "core/notebook/IndexFile.h"
#include "core/notebook/TNote.h"
#include "core/notebook/TNoteBook.h"

#include <QDir>
#include <QFile>
#include <QAbstractItemModelTester>
#include <QTemporaryDir>

#include "widgets/NoteTreeModel.h"

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::makeWidgetApplication(argc, argv);
    return 0;
}

namespace {

void roundTrip(const QByteArray& data)
{
    TNoteCollection read;
    const core::Result<core::notebook::IndexRead> first = core::notebook::readIndex(data, read);
    if (!first)
        return;
    // What was read must be written so that it reads back whole.
    const QByteArray written = core::notebook::writeIndex(read);
    TNoteCollection again;
    const core::Result<core::notebook::IndexRead> second = core::notebook::readIndex(written, again);
    if (!second || again.Count() != read.Count())
        __builtin_trap();
}

void loadInNotebook(const QByteArray& data)
{
    static QTemporaryDir root;
    if (!root.isValid())
        return;
    const QString index = root.path() + QStringLiteral("/Fuzz/Fuzz.ntb");
    TNoteBook nb;
    widgets::NoteTreeModel model(&nb);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    try {
        nb.setFileName(index);
    } catch (const std::exception&) {
        return;
    }
    QFile f(index);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(data);
    f.close();
    if (nb.Load(false)) {
        // Every note that made it into the hierarchy can be found again, in the model too.
        for (int i = 0; i < nb.NoteCollection()->Count(); ++i) {
            const QString id = nb.NoteCollection()->idAt(i);
            if (nb.IsPlaced(id) != model.indexOf(id).isValid())
                __builtin_trap();
            nb.Walk(id);
        }
        nb.RebuildHierarchy();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    roundTrip(bytes);
    loadInNotebook(bytes);
    return 0;
}
