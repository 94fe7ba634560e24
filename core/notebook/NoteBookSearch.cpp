// The text search over the notes of a notebook: body text and caption, plain or with wildcards.
#include "core/notebook/TNoteBook.h"

#include "core/Log.h"
#include "core/notebook/Wildcard.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>

namespace {

// The line width of the plain text the search sees; wildcard patterns rely on where lines break.
constexpr int kSearchLineWidth = 500;

} // namespace

QString TNoteBook::SearchText(const QByteArray& body)
{
    return rtf::rtfToPlainText(body, kSearchLineWidth);
}

void TNoteBook::FindText(const QString& Text, QProgressBar* ProgressBar, bool UseWild)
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

    const QString wanted = core::upperForSearch(Text);
    auto matches = [&](const QString& text) {
        const QString upper = core::upperForSearch(text);
        return UseWild ? core::wildcardMatches(wanted, upper) : upper.contains(wanted);
    };

    for (int i = 0; i < count; ++i) {
        const TNote* note = m_notes.at(i);
        const QString path = GetFilePath(note->ID);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue; // never edited: nothing to search, not even the caption

        // Everything stays in memory: no plain text of a note reaches the disk.
        QFile file(path);
        bool bodyHit = false;
        if (file.open(QIODevice::ReadOnly))
            bodyHit = matches(SearchText(file.readAll()));
        else
            core::writeLog(QStringLiteral("Search: cannot read %1: %2").arg(path, file.errorString()));

        if (bodyHit || matches(note->Caption))
            m_found.AddNote(note->ID, QString(), note->Caption);
        if (ProgressBar)
            ProgressBar->setValue(i);
    }
}
