// Feeds any bytes as a notebook's packed archive: the notebook unpacks it and loads what it
// gave. Nothing may appear outside the notebook's own folder (apart from the archive itself),
// and nothing unpacked may be a link.
#include "../FuzzApp.h"

#include "core/notebook/TNoteBook.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <sys/stat.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::makeWidgetApplication(argc, argv);
    return 0;
}

namespace {

[[noreturn]] void escaped(const QString& path)
{
    std::fprintf(stderr, "unpacked outside the notebook folder or as a link: %s\n", qPrintable(path));
    std::abort();
}

bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Each level above the notebook must hold only the one expected entry.
void checkOnly(const QString& dir, const QStringList& allowed)
{
    const QStringList found =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : found)
        if (!allowed.contains(name))
            escaped(dir + QLatin1Char('/') + name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    if (!root.isValid())
        return 0;
    // root/a/b/c/Fuzz.vrk and root/a/b/c/Fuzz/: an entry climbing out lands in a level checked below.
    const QString top = root.path() + QStringLiteral("/a");
    const QString parent = top + QStringLiteral("/b/c");
    QDir(top).removeRecursively();
    if (!QDir().mkpath(parent))
        return 0;
    {
        QFile archive(parent + QStringLiteral("/Fuzz.vrk"));
        if (!archive.open(QIODevice::WriteOnly))
            return 0;
        archive.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    {
        TNoteBook nb;
        try {
            nb.setFileName(parent + QStringLiteral("/Fuzz/Fuzz.ntb"));
        } catch (const std::exception&) {
            return 0;
        }
        nb.Load(true);
    }

    checkOnly(root.path(), {QStringLiteral("a")});
    checkOnly(top, {QStringLiteral("b")});
    checkOnly(top + QStringLiteral("/b"), {QStringLiteral("c")});
    checkOnly(parent, {QStringLiteral("Fuzz.vrk"), QStringLiteral("Fuzz")});
    const QString folder = parent + QStringLiteral("/Fuzz");
    if (isLink(folder))
        escaped(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isLink(path))
            escaped(path);
    }
    return 0;
}
