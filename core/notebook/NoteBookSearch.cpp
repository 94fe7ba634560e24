// The text search over the notes of a notebook: body text and caption, plain or with wildcards.
#include "core/notebook/TNoteBook.h"

#include "core/Log.h"
#include "core/UserPrompts.h"
#include "core/notebook/TextSearch.h"
#include "core/notebook/Wildcard.h"
#include "platform/rtf/Rtf.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The line width of the plain text the search sees; wildcard patterns rely on where lines break.
constexpr int kSearchLineWidth = 500;

// Reads a whole file with as few calls as the system needs; 0, or the error's number.
int readWhole(const QString& path, QByteArray* out)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int code = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        code = errno;
    } else if (S_ISDIR(info.st_mode)) {
        code = EISDIR;
    } else {
        // The size is a hint: a file that grows meanwhile is read to its end all the same.
        out->resize(static_cast<qsizetype>(info.st_size) + 1);
        qsizetype have = 0;
        for (;;) {
            if (have == out->size())
                out->resize(out->size() * 2 + 4096);
            const ssize_t n = ::read(fd, out->data() + have, static_cast<size_t>(out->size() - have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                code = errno;
                break;
            }
            if (n == 0)
                break;
            have += n;
        }
        out->truncate(have);
    }
    ::close(fd);
    return code;
}

} // namespace

QString TNoteBook::SearchText(const QByteArray& body)
{
    return rtf::rtfToPlainText(body, kSearchLineWidth);
}

namespace core::notebook {

std::vector<SearchNote> searchList(const TNoteBook& notebook)
{
    std::vector<SearchNote> list;
    const TNoteCollection* notes = notebook.NoteCollection();
    list.reserve(static_cast<size_t>(notes->Count()));
    notes->forEachNote(
        [&](const TNote& note) { list.push_back({note.ID, note.Caption, notebook.GetFilePath(note.ID)}); });
    return list;
}

namespace {

SearchNoteHook& noteHook()
{
    static SearchNoteHook hook;
    return hook;
}

} // namespace

void setSearchNoteHook(SearchNoteHook hook)
{
    noteHook() = std::move(hook);
}

std::vector<int> searchNotes(const std::vector<SearchNote>& notes, const QString& text, bool useWild,
                             SearchControl* control, QStringList* problems)
{
    core::SearchMatcher matcher(text, useWild);
    auto matches = [&](const QString& candidate) { return matcher.matches(candidate); };
    std::vector<int> hits;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (control && control->cancelled.load(std::memory_order_relaxed))
            break;
        const SearchNote& note = notes[i];
        if (note.bodyPath.isEmpty())
            continue;
        if (control && noteHook())
            noteHook()(*control, static_cast<int>(i));
        // Everything stays in memory: no plain text of a note reaches the disk.
        QByteArray body;
        const int code = readWhole(note.bodyPath, &body);
        if (code == ENOENT || code == ENOTDIR)
            continue; // never edited: nothing to search, not even the caption
        bool bodyHit = false;
        if (code == 0)
            bodyHit = matches(TNoteBook::SearchText(body));
        else
            problems->append(QStringLiteral("Search: cannot read %1: %2")
                                 .arg(note.bodyPath, QString::fromLocal8Bit(std::strerror(code))));

        if (bodyHit || matches(note.caption))
            hits.push_back(static_cast<int>(i));
        if (control)
            control->position.store(static_cast<int>(i), std::memory_order_relaxed);
    }
    return hits;
}

} // namespace core::notebook

void TNoteBook::FindText(const QString& Text, core::Progress* ProgressBar, bool UseWild)
{
    m_found.Clear();
    if (ProgressBar)
        ProgressBar->setValue(0);
    const int count = m_notes.Count();
    if (count == 0)
        return;
    if (ProgressBar) {
        // The bar runs over the notes' positions; a single note still gets a range of one step,
        // because a bar from 0 to 0 shows itself as busy instead of empty.
        ProgressBar->setRange(0, std::max(count - 1, 1));
        ProgressBar->setValue(0);
    }
    const std::vector<core::notebook::SearchNote> notes = core::notebook::searchList(*this);
    core::notebook::SearchControl control;
    QStringList problems;
    for (int i : core::notebook::searchNotes(notes, Text, UseWild, &control, &problems))
        m_found.addNote(notes[static_cast<size_t>(i)].id, QString(), notes[static_cast<size_t>(i)].caption);
    for (const QString& p : problems)
        core::writeLog(p);
    if (ProgressBar && control.position.load() >= 0)
        ProgressBar->setValue(control.position.load());
}
