// What a hyperlink in a note points to, and following it: notes of the open notebook open in the
// tree, web and mail links and documents go to the desktop, anything that may start a program is
// opened only after the user agreed.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace links {

enum class TargetKind {
    None,     // nothing that can be opened here (empty, a missing file, a Windows drive path)
    Note,     // a note of the open notebook
    Web,      // http, https or mailto
    Document, // an existing file or folder that is not a program
    Program,  // a file that may run: executable, a script, a desktop launcher
    Unknown,  // another scheme, a file on another host, or text that is not a path or address
};

struct Target {
    TargetKind kind = TargetKind::None;
    QUrl url;       // what the desktop is handed (Web, Document, Program, Unknown)
    QString noteId; // the note (Note)
};

// Tells which note of the open notebook a target names; empty when none.
using NoteResolver = std::function<QString(const QString& target)>;

Target classifyTarget(const QString& target, const NoteResolver& noteOf = {});

// True for a file the desktop would run rather than show: executable, a script or a launcher.
bool isProgramFile(const QString& path);

// What the user is shown of an address before it is opened: the path of a local file, else the
// address; control characters as "?", cut at 500 characters.
QString shownTarget(const QUrl& url);

struct FollowHooks {
    NoteResolver noteOf;
    std::function<void(const QString& noteId)> openNote;
    // Asked, with what would be opened (shownTarget), before a program or an unknown kind of link
    // is opened; true to go on.
    std::function<bool(const QString& shown)> confirm;
};

// Follows a link; true when it was handed on (to the note tree or the desktop).
bool followHyperlink(const QString& target, const FollowHooks& hooks);

} // namespace links
