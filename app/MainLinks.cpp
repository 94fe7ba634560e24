// Links between notes (Add Link, the links panel's Delete), the tray's Reopen menu of the notes
// opened last, and following hyperlinks in the note text with Ctrl+click.
#include "app/Main.h"

#include "app/HyperlinkTarget.h"
#include "app/LinksPanel.h"
#include "app/TrayIcon.h"
#include "app/WorkspaceEditor.h"
#include "core/CommandGuard.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The note of the open notebook a hyperlink's target names: its identifier, or the path (or
// file address) of its content file in the notebook's folder.
QString noteOfLinkTarget(const TNoteBook* noteBook, const QString& target)
{
    if (!noteBook || target.isEmpty())
        return QString();
    if (noteBook->Find(target) >= 0)
        return target;
    QString path;
    const QUrl url(target, QUrl::TolerantMode);
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (QDir::isAbsolutePath(target))
        path = target;
    else
        return QString();
    const QFileInfo info(path);
    if (info.suffix() != QLatin1String("note"))
        return QString();
    const QString id = info.completeBaseName();
    if (noteBook->Find(id) < 0)
        return QString();
    const QString own = noteBook->GetFilePath(id);
    if (own.isEmpty() || QDir::cleanPath(QFileInfo(own).absoluteFilePath()) != QDir::cleanPath(info.absoluteFilePath()))
        return QString();
    return id;
}

} // namespace

void MainWindow::createLinks()
{
    if (auto* addLink = findChild<QAction*>(QStringLiteral("mnuAddLink")))
        addCommand(addLink, [this] { mnuAddLinkClick(); });

    // The link is followed once the click is over: opening a note replaces the editor's content.
    Editor->setLinkHandler([this](const QString& target) {
        QTimer::singleShot(0, this, [this, target] {
            if (!m_finalClose)
                core::runGuarded([&] { EditorJump(target); });
        });
    });
}

void MainWindow::mnuAddLinkClick()
{
    m_linksPanel->addLinks();
}

void MainWindow::mnuDelete2Click()
{
    m_linksPanel->deleteSelectedLink();
}

void MainWindow::PopupMenu1Popup()
{
    QList<std::pair<QString, QString>> notes;
    for (const QString& id : RecentNotes)
        if (!id.isEmpty())
            notes.append({id, NoteBook ? NoteBook->GetNoteName(id) : QString()});
    m_tray->setRecentNotes(notes);
}

void MainWindow::MenuClick1(const QString& NoteID)
{
    if (NoteBook && NoteBook->GoToNote(NoteID))
        PageControl1->setCurrentWidget(tsNotes);
    restoreFromTray();
}

void MainWindow::EditorJump(const QString& target)
{
    links::FollowHooks hooks;
    hooks.noteOf = [this](const QString& t) { return noteOfLinkTarget(NoteBook.get(), t); };
    hooks.openNote = [this](const QString& id) {
        // Ctrl is still held: the tree must select the note alone, not add it to the selection.
        Tree->setSelectionMode(QAbstractItemView::SingleSelection);
        if (NoteBook)
            NoteBook->GoToNote(id);
    };
    hooks.confirm = [this](const QString& t) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Vardelle"),
                        QStringLiteral("This link may start a program:\n\n%1\n\nOpen it?").arg(t),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setTextFormat(Qt::PlainText); // the target is shown as it is, never as markup
        box.setDefaultButton(QMessageBox::No);
        return widgets::Prompts::exec(box) == QMessageBox::Yes;
    };
    links::followHyperlink(target, hooks);
}
