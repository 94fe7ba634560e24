// What a hyperlink in a note points to, and following it.
#include "app/HyperlinkTarget.h"

#include "platform/os/ShellOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace links {

namespace {

// Kinds of file that run when the desktop opens them, or may.
const char* const kProgramTypes[] = {
    "application/x-executable",     "application/x-pie-executable", "application/x-sharedlib",
    "application/x-shellscript",    "application/x-desktop",        "application/x-ms-dos-executable",
    "application/x-msdownload",     "application/x-msi",            "application/x-java-archive",
    "application/vnd.appimage",     "application/x-perl",           "text/x-python",
    "text/x-python3",               "application/x-ruby",           "application/x-csh",
    "application/x-bat",            "application/x-desktop-entry",
};

// A relative path or a path that does not exist gives None. A folder is always a Document, and a
// file is a Program only when isProgramFile says so.
Target fileTarget(const QString& path)
{
    Target t;
    const QFileInfo info(path);
    if (!QDir::isAbsolutePath(path) || !info.exists())
        return t; // nothing there: the shell could not open it either
    t.url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (info.isDir())
        t.kind = TargetKind::Document;
    else
        t.kind = isProgramFile(info.absoluteFilePath()) ? TargetKind::Program : TargetKind::Document;
    return t;
}

} // namespace

QString shownTarget(const QUrl& url)
{
    // A local file is shown as its path; any other address goes through toDisplayString, which
    // shows percent-escapes decoded.
    QString text = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    // Control and format characters become "?". This includes direction marks, which could reorder
    // what the user reads.
    for (QChar& ch : text)
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            ch = QLatin1Char('?');
    constexpr int kLongest = 500;
    // A longer text keeps its first 500 characters plus an ellipsis, so a 600-character address
    // shows as 501.
    if (text.size() > kLongest)
        text = text.left(kLongest) + QChar(0x2026);
    return text;
}

bool isProgramFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    // An executable permission bit or a .desktop suffix in any case decides at once, before the
    // MIME lookup.
    if (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    // The MIME type is judged from name and content. inherits() also catches subtypes of the
    // listed kinds.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char* name : kProgramTypes)
        if (type.inherits(QLatin1String(name)))
            return true;
    return false;
}

Target classifyTarget(const QString& target, const NoteResolver& noteOf)
{
    Target t;
    const QString text = target.trimmed();
    if (text.isEmpty())
        return t;
    // A target the resolver maps to a note always opens that note, even if it also looks like a
    // path or an address.
    if (noteOf) {
        const QString id = noteOf(text);
        if (!id.isEmpty()) {
            t.kind = TargetKind::Note;
            t.noteId = id;
            return t;
        }
    }
    // Absolute paths are checked before URL parsing, so a path with spaces or other odd characters
    // is never read as an address.
    if (QDir::isAbsolutePath(text))
        return fileTarget(text);

    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) {
        // Neither a path nor an address: what the desktop makes of it is a guess.
        t.url = QUrl::fromUserInput(text);
        t.kind = t.url.isValid() ? TargetKind::Unknown : TargetKind::None;
        return t;
    }
    if (scheme.size() == 1)
        return t; // a Windows drive path ("C:\...") names nothing here
    if (!url.isValid())
        return t;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        t.kind = TargetKind::Web;
        t.url = url;
        return t;
    }
    if (scheme == QLatin1String("file")) {
        const QString host = url.host();
        // A file URL with no host opens its local path, and one on localhost opens its decoded
        // path. Any other host falls through to Unknown.
        if (host.isEmpty())
            return fileTarget(url.toLocalFile());
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return fileTarget(url.path(QUrl::FullyDecoded));
    }
    t.kind = TargetKind::Unknown;
    t.url = url;
    return t;
}

bool followHyperlink(const QString& target, const FollowHooks& hooks)
{
    const Target t = classifyTarget(target, hooks.noteOf);
    // Notes open without asking, and web links and documents go straight to the desktop. Programs
    // and unknown targets open only when confirm exists and returns true.
    switch (t.kind) {
    case TargetKind::None:
        return false;
    case TargetKind::Note:
        if (!hooks.openNote)
            return false;
        hooks.openNote(t.noteId);
        return true;
    case TargetKind::Web:
    case TargetKind::Document:
        return os::shellOpen(t.url);
    case TargetKind::Program:
    case TargetKind::Unknown:
        if (!hooks.confirm || !hooks.confirm(shownTarget(t.url)))
            return false;
        return os::shellOpen(t.url);
    }
    // Reached only for a kind value outside the enum.
    return false;
}

} // namespace links
