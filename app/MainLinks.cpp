// Links between notes (Add Link, the links panel's Delete), the tray's Reopen menu of the notes
// opened last, and following hyperlinks in the note text with Ctrl+click.
#include "app/Main.h"

#include "app/HyperlinkTarget.h"
#include "app/SelectionTree.h"
#include "app/WorkspaceEditor.h"
#include "core/CommandGuard.h"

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

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    QAction* a = act(QStringLiteral("mnuDelete2"), QStringLiteral("Delete"));
    addCommand(a, [this] { mnuDelete2Click(); });
    PopupMenu4->addAction(a);
    a = act(QStringLiteral("mnuAddLink2"), QStringLiteral("Add Link"));
    addCommand(a, [this] { mnuAddLinkClick(); });
    PopupMenu4->addAction(a);
    LinkView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LinkView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu4->popup(LinkView->viewport()->mapToGlobal(pos)); });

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
    const QString source = selectedNoteId();
    if (source.isEmpty() || !NoteBook || !NoteBook->GetNoteByID(source))
        return;
    // Owned by the program rather than the window, freed however it ends.
    TfrmTree dialog;
    LoadNotebookTree(&dialog, NoteBook.get(), noteTreeImages());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog let events through: the source must still be there.
    TNote* note = NoteBook ? NoteBook->GetNoteByID(source) : nullptr;
    if (!note)
        return;
    for (const QString& target : dialog.selectedNoteIds())
        note->LinkCollection.AddLink(source, target, NoteBook->GetNoteName(target));
    reportNotebookResult(NoteBook->Save(false));
    NoteBook->GoToNote(source);
    FillLinkView();
}

void MainWindow::mnuDelete2Click()
{
    QListWidgetItem* item = LinkView->currentItem();
    if (!item || !item->isSelected() || !item->data(Qt::UserRole).canConvert<TNode>())
        return;
    const TNode link = item->data(Qt::UserRole).value<TNode>();
    const QString owner = selectedNoteId();
    // Only a link of the note the panel shows is deleted: the first one to that target.
    TNote* note = (NoteBook && !owner.isEmpty()) ? NoteBook->GetNoteByID(owner) : nullptr;
    if (note && (link.ParentID.isEmpty() || link.ParentID == owner)) {
        for (int i = 0; i < note->LinkCollection.Count(); ++i) {
            if (note->LinkCollection.at(i)->ChildId == link.ID) {
                note->LinkCollection.Delete(i);
                break;
            }
        }
    }
    FillLinkView();
    if (NoteBook)
        reportNotebookResult(NoteBook->Save(false));
}

void MainWindow::PopupMenu1Popup()
{
    mnuReopen->clear();
    for (const QString& id : RecentNotes) {
        if (id.isEmpty())
            continue;
        QString caption = NoteBook ? NoteBook->GetNoteName(id) : QString();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&")); // shown as it is, not as a shortcut mark
        auto* item = new QAction(caption, mnuReopen);
        item->setToolTip(id);
        item->setStatusTip(id);
        item->setData(id);
        addTrayCommand(item, [this, id] { MenuClick1(id); });
        mnuReopen->addAction(item);
    }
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
        // Ctrl is still held: the tree selects the note alone all the same (NoteTreePane::selectNote).
        if (NoteBook)
            NoteBook->GoToNote(id);
    };
    hooks.confirm = [this](const QString& t) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Vardelle"),
                        QStringLiteral("This link may start a program:\n\n%1\n\nOpen it?").arg(t),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setTextFormat(Qt::PlainText); // the target is shown as it is, never as markup
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    links::followHyperlink(target, hooks);
}
