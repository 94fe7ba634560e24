// Notebook files for whole-program tests, made without the program's own code: the index by hand,
// the archive with gcab, and the archive listed with cabextract.
#pragma once

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace notebook_fixture {

inline const QString kNoteX = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
inline const QString kNoteY = QStringLiteral("FEDCBA9876543210FEDCBA9876543210");

// An index with the root "0" captioned 'name' and one child note per identifier.
inline QByteArray indexText(const QString& name, const QStringList& noteIds)
{
    QByteArray x = "<Notebook>\n  <Notes>\n    <Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"" + name.toUtf8()
        + "\" Created=\"12/12/2026 1:23:44 PM\">\n      <Tags/>\n      <Links/>\n    </Note>\n";
    for (const QString& id : noteIds)
        x += "    <Note ID=\"" + id.toUtf8() + "\" ParentID=\"0\" Locked=\"False\" Caption=\"Note " + id.left(4).toUtf8()
            + "\" Created=\"12/12/2026 1:23:44 PM\">\n      <Tags/>\n      <Links/>\n    </Note>\n";
    return x + "  </Notes>\n</Notebook>\n";
}

inline QByteArray rtfText(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text + "\\par}";
}

inline int runTool(const QString& program, const QStringList& args, const QString& dir, QByteArray* out = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(300000)) // gcab on a big file is slow on a loaded machine
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Packs the files (name, bytes) into 'archive' with gcab.
inline bool packFilesWithGcab(const QString& archive, const QList<QPair<QString, QByteArray>>& files)
{
    testing_support::TempDir work;
    QStringList names;
    for (const auto& [name, bytes] : files) {
        work.write(name, bytes);
        names << name;
    }
    QDir().mkpath(QFileInfo(archive).absolutePath());
    return runTool(QStringLiteral("gcab"), QStringList{QStringLiteral("-c"), QStringLiteral("-z"), archive} + names,
                   work.path())
        == 0;
}

// Packs 'name'.ntb and one .note file per identifier into 'archive' with gcab.
inline bool packWithGcab(const QString& archive, const QString& name, const QStringList& noteIds)
{
    QList<QPair<QString, QByteArray>> files{{name + QStringLiteral(".ntb"), indexText(name, noteIds)}};
    for (const QString& id : noteIds)
        files.append({id + QStringLiteral(".note"), rtfText("text of " + id.toUtf8())});
    return packFilesWithGcab(archive, files);
}

// The names of the files in the archive, as cabextract lists them.
inline QStringList listCabinet(const QString& archive)
{
    QByteArray out;
    if (runTool(QStringLiteral("cabextract"), {QStringLiteral("-l"), archive}, QDir::tempPath(), &out) != 0)
        return {};
    QStringList names;
    for (const QByteArray& line : out.split('\n')) {
        const int bar = line.lastIndexOf('|');
        if (bar < 0 || line.startsWith(" File size"))
            continue;
        names << QString::fromUtf8(line.mid(bar + 1)).trimmed();
    }
    return names;
}

// One file from the archive, extracted by cabextract.
inline QByteArray extractFromCabinet(const QString& archive, const QString& file)
{
    QByteArray out;
    runTool(QStringLiteral("cabextract"), {QStringLiteral("-p"), QStringLiteral("-F"), file, archive}, QDir::tempPath(), &out);
    return out;
}

} // namespace notebook_fixture
