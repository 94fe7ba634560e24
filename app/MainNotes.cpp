// Commands of the notes workspace: notebooks (list, open, new, save, help) and the note tree
// (add, quick note, rename, delete, drag and drop, sorting on expand).
#include "app/Main.h"

#include "app/WorkspaceEditor.h"
#include "core/Clock.h"
#include "core/CommandGuard.h"
#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/Log.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

const QString kRoot = QStringLiteral("0");

// The busy cursor for the life of a scope.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// True when 'item' lies in the subtree of 'ancestor' (itself included).
bool isInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        if (i == ancestor)
            return true;
    return false;
}

} // namespace

void MainWindow::createTreeMenu()
{
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    QAction* a = act(QStringLiteral("mnuAddChildNote"), QStringLiteral("Add Child Note"));
    addCommand(a, [this] { mnuAddChildNoteClick(); });
    PopupMenu3->addAction(a);
    a = act(QStringLiteral("mnuRename"), QStringLiteral("Rename"));
    addCommand(a, [this] { tbRenameNoteClick(); });
    PopupMenu3->addAction(a);
    PopupMenu3->addAction(act(QStringLiteral("mnuAddLink"), QStringLiteral("Add Link")));
    a = act(QStringLiteral("mnuDelete"), QStringLiteral("Delete"));
    addCommand(a, [this] { tbDeleteNoteClick(); });
    PopupMenu3->addAction(a);
    if (auto* saveAs = findChild<QAction*>(QStringLiteral("rvActionSaveAs1")))
        PopupMenu3->addAction(saveAs);
    a = act(QStringLiteral("mnuTagEditor"), QStringLiteral("Tag Editor..."));
    addCommand(a, [this] { mnuTagEditorClick(); });
    PopupMenu3->addAction(a);
    a = act(QStringLiteral("mnuLock"), QStringLiteral("Lock"));
    // The menu's preparation tells whether the item unlocks.
    addCommand(a, [this, a] {
        if (a->data().toBool())
            tbUnlockNoteClick();
        else
            tbLockNoteClick();
    });
    PopupMenu3->addAction(a);
    PopupMenu3->addAction(act(QStringLiteral("mnuAddReminder"), QStringLiteral("Add Note Reminder")));
    connect(PopupMenu3, &QMenu::aboutToShow, this, [this] { core::runGuarded([this] { PopupMenu3Popup(); }); });
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu acts on the node under the mouse: it becomes the selected node first.
        QTreeWidgetItem* item = Tree->itemAt(pos);
        if (!item)
            return;
        if (Tree->currentItem() != item)
            Tree->setCurrentItem(item);
        PopupMenu3->popup(Tree->viewport()->mapToGlobal(pos));
    });

    // F7 adds a note wherever the focus is in the window.
    if (auto* newNote = findChild<QAction*>(QStringLiteral("New1"))) {
        newNote->setShortcut(QKeySequence(Qt::Key_F7));
        newNote->setShortcutContext(Qt::WindowShortcut);
        addAction(newNote);
    }
}

void MainWindow::revealWhenTreeShows()
{
    m_revealPending = true;
    // Once the command that fills the tree has selected its note; a tree out of sight waits for its
    // show (the tree lays out its rows only while it can be seen).
    QTimer::singleShot(0, this, [this] {
        if (m_revealPending && Tree->isVisible()) {
            m_revealPending = false;
            core::runGuarded([this] { revealSelectedNote(); });
        }
    });
}

void MainWindow::revealSelectedNote()
{
    // The root has no expander of its own: it is always open.
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        Tree->topLevelItem(i)->setExpanded(true);
    QTreeWidgetItem* current = Tree->currentItem();
    if (!current)
        return;
    for (QTreeWidgetItem* p = current->parent(); p; p = p->parent())
        p->setExpanded(true);
    Tree->scrollToItem(current);
}

bool MainWindow::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // Wide enough for its title, which the window frame would otherwise cut. The dialog's layout
    // fixes its own size, so the width goes to the text box it holds.
    const QFontMetrics metrics(dialog.font());
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(qMax(300, metrics.horizontalAdvance(caption) + 140));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

// ----- notebooks

void MainWindow::fillNotebookList(QMenu* menu)
{
    menu->clear();
    const QFileInfoList entries = QDir(UserFolder).entryInfoList(
        {QStringLiteral("*.vrk")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString fileName = entry.fileName();
        if (fileName == QLatin1String("Recycle.vrk") || fileName == QLatin1String("Help.vrk"))
            continue;
        const QString name = entry.completeBaseName();
        QAction* item = menu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, name] { core::runGuarded([this, name] { MenuClick(name); }); });
    }
}

void MainWindow::Notebook1Click()
{
    fillNotebookList(mnuNotebookOpen);
}

void MainWindow::NotebooksPopupPopup()
{
    fillNotebookList(NotebooksPopup);
}

void MainWindow::MenuClick(const QString& Name)
{
    if (!NoteBook || !TNoteBook::IsValidNotebookName(Name))
        return;
    const QScopedValueRollback<bool> loading(m_loadingNotebook, true);
    EditorExit();
    cancelSearch(); // its hits would name notes of the notebook closed now
    rebuildingTree([&] {
        saveNoteBook(true);
        BusyCursor busy;
        // A notebook found unpacked asks the question asked at start.
        openDefaultNotebook(Name, QString());
        if (NoteBook->IsLoadBlocked()) {
            // Nothing of the notebook closed before may look like this one's notes.
            NoteBook->Clear();
        }
    });
    setTrayHint(noteBookName());
    if (NoteBook->IsLoadBlocked()) {
        showNotebookNotOpened(Name);
        return;
    }
    openNote(kRoot);
}

void MainWindow::showNotebookNotOpened(const QString& name)
{
    QMessageBox::warning(this, QStringLiteral("Vardelle"),
                         QStringLiteral("The notebook \"") + name + QStringLiteral("\" can't be opened: ")
                             + m_notOpenedWhy
                             + QStringLiteral("\nIts files are kept as they are: nothing is written over them."));
}

void MainWindow::New2Click()
{
    if (!NoteBook)
        return;
    QString name;
    if (!inputQuery(QStringLiteral("Creating new notebook"), QStringLiteral("Input notebook name"), name)
        || isBlank(name))
        return;
    // The name becomes a folder: the file name drops every "&", so the check looks at what is made.
    QString folderName = name;
    folderName.remove(QLatin1Char('&'));
    if (!TNoteBook::IsValidNotebookName(folderName)) {
        QMessageBox::warning(this, QStringLiteral("Vardelle"),
                             QStringLiteral("A notebook name can't be \".\" or \"..\" and can't hold \"/\", \"\\\" "
                                            "or control characters."));
        return;
    }
    const QString folder = UserFolder + QLatin1Char('/') + folderName;
    if (QFileInfo::exists(folder) || QFileInfo::exists(folder + QStringLiteral(".vrk"))) {
        QMessageBox::information(this, QStringLiteral("Vardelle"), QStringLiteral("This notebook already exists."));
        return;
    }
    EditorExit();
    cancelSearch();
    rebuildingTree([&] {
        if (m_noteBookReady) {
            reportNotebookResult(NoteBook->Close());
        } else {
            NoteBook->Clear();
        }
        // The path as typed: the file name drops the "&", the root's caption keeps it.
        const QString index = UserFolder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ntb");
        const core::Result<> made = NoteBook->NewNotebook(index);
        reportNotebookResult(made ? NoteBook->Save(false) : made);
        m_noteBookReady = true;
    });
    setTrayHint(noteBookName());
    openNote(kRoot);
}

void MainWindow::SaveNotesClick()
{
    if (!NoteBook || !m_noteBookReady || NoteBook->FileName().isEmpty())
        return;
    EditorExit();
    const QString current = selectedNoteId();
    cancelSearch();
    rebuildingTree([&] {
        reportNotebookResult(NoteBook->Save(true));
        // When packing failed the folder is still the newest state: it is read as it is.
        logNotebookResult(NoteBook->Load(!QFileInfo(NoteBook->FileName()).isFile()));
    });
    openNote(current);
}

void MainWindow::LoadHelp1Click()
{
    if (!QFileInfo(UserFolder + QStringLiteral("/Help.vrk")).isFile())
        return;
    MenuClick(QStringLiteral("Help"));
}

// ----- notes

void MainWindow::openNote(const QString& id)
{
    QTreeWidgetItem* before = Tree->currentItem();
    const bool found = NoteBook && !id.isEmpty() && NoteBook->GoToNote(id);
    // Selecting another node opens it through the tree's change; otherwise open what is selected.
    if (!found || Tree->currentItem() == before)
        TreeClick();
}

void MainWindow::tbAddNoteClick()
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node) {
        QMessageBox::information(this, QStringLiteral("Vardelle"),
                                 QStringLiteral("You should select parent node before adding new note."));
        return;
    }
    if (!NoteBook || !m_noteBookReady)
        return;
    const QString parent = HasNodeData(node) ? NodeData(node).ID : kRoot;
    QString name;
    if (!inputQuery(QStringLiteral("New Note Creation"), QStringLiteral("Input New Note Name"), name) || isBlank(name))
        return;
    if (NoteBook->Find(parent) < 0)
        return; // the parent went away while the name was asked
    NoteBook->Add(name, parent);
    reportNotebookResult(NoteBook->Save(false));
}

void MainWindow::mnuAddNote1Click()
{
    if (!NoteBook || !m_noteBookReady || NoteBook->Find(kRoot) < 0)
        return;
    const QDateTime now = core::Clock::now();
    const QString quick = QStringLiteral("Note at ") + core::timeToText(now.time());
    QString text = quick;
    if (!inputQuery(QStringLiteral("New Note Creation"), QStringLiteral("Input New Note Name"), text) || isBlank(text))
        return;
    rebuildingTree([&] {
        if (text != quick) {
            NoteBook->Add(text, kRoot);
        } else {
            // Filed by date: "Daily", under it today's date, under that the quick note; found by caption.
            const QString today = core::dateToText(now.date());
            TNoteCollection* notes = NoteBook->NoteCollection();
            const int daily = NoteBook->FindCaption(QStringLiteral("Daily"));
            const int day = NoteBook->FindCaption(today);
            QString dayId;
            if (daily < 0) {
                const QString dailyId = NoteBook->Add(QStringLiteral("Daily"), kRoot);
                dayId = NoteBook->Add(today, dailyId);
            } else if (day < 0) {
                dayId = NoteBook->Add(today, notes->at(daily)->ID);
            } else {
                dayId = notes->at(day)->ID;
            }
            NoteBook->Add(text, dayId);
        }
        reportNotebookResult(NoteBook->Save(false));
    });
    PageControl1->setCurrentIndex(0);
    restoreFromTray();
    TreeClick();
    editor()->setFocus();
}

void MainWindow::mnuNewandPasteClick()
{
    if (!NoteBook || !m_noteBookReady || NoteBook->Find(kRoot) < 0)
        return;
    QString name;
    if (!inputQuery(QStringLiteral("New Note Creation"), QStringLiteral("Input New Note Name"), name) || isBlank(name))
        return;
    rebuildingTree([&] {
        NoteBook->Add(name, kRoot);
        reportNotebookResult(NoteBook->Save(false));
    });
    PageControl1->setCurrentIndex(0);
    restoreFromTray();
    TreeClick();
    insertIntoEditor(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void MainWindow::tbRenameNoteClick()
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !node->parent() || !NoteBook)
        return;
    QString text = node->text(0);
    if (!inputQuery(QStringLiteral("Rename Note"), QStringLiteral("Enter New Name"), text) || isBlank(text))
        return;
    const QString id = widgets::NoteTreeBinder::noteOf(node);
    if (!NoteBook->GetNoteByID(id) || Tree->currentItem() != node)
        return;
    {
        const QScopedValueRollback<bool> hold(m_treeEventsHeld, true);
        NoteBook->RenameNote(id, text);
    }
    reportNotebookResult(NoteBook->Save(false));
}

void MainWindow::TreeEdited(QTreeWidgetItem* Node)
{
    if (!Node || !NoteBook || !HasNodeData(Node))
        return;
    const QString id = NodeData(Node).ID;
    const TNote* note = NoteBook->GetNoteByID(id);
    if (!note)
        return;
    const QString text = Node->text(0);
    const QString old = Node->parent() ? note->Caption : TruncExt(NoteBook->FileName());
    if (text == old)
        return; // not a change of the text (images, flags)
    if (isBlank(text) || !Node->parent()) {
        // A blank name, or the root's, is not taken: the edit is undone.
        const QScopedValueRollback<bool> hold(m_treeEventsHeld, true);
        Node->setText(0, old);
        return;
    }
    NoteBook->RenameNote(id, text);
    reportNotebookResult(NoteBook->Save(false));
}

void MainWindow::tbDeleteNoteClick()
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !HasNodeData(node) || !NoteBook)
        return;
    const QString id = NodeData(node).ID;
    const QString parent = NoteBook->ParentOf(id);
    if (NoteBook->IsNodeLocked(id)) {
        QMessageBox::warning(this, QStringLiteral("Warning"),
            QStringLiteral("You can't delete any locked record. You should unlock a record before deleting. "));
        return;
    }
    if (QMessageBox::question(this, QStringLiteral("Confirm"),
                              QStringLiteral("Do you wish to delete selected note and all the children notes?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    if (Tree->currentItem() != node)
        return; // the selection moved while the question was open
    // The editor lets go of the note before it and its file go.
    rebuildingTree([&] {
        NoteBook->DeleteNote(id);
        reportNotebookResult(NoteBook->Save(false));
        NoteBook->GoToNote(parent);
    });
    TreeClick();
}

void MainWindow::TreeDragDrop(QTreeWidgetItem* target, QObject* source)
{
    // Only a note dragged from this tree is moved, and only where it keeps every note reachable.
    if (source != Tree || DragNoteID.isEmpty() || !target || !HasNodeData(target) || !NoteBook)
        return;
    const QString targetId = NodeData(target).ID;
    if (targetId == DragNoteID || !NoteBook->GetNoteByID(DragNoteID) || DragNoteID == kRoot
        || !NoteBook->IsPlaced(DragNoteID) || NoteBook->IsDescendant(targetId, DragNoteID))
        return;
    const QString id = DragNoteID;
    rebuildingTree([&] {
        if (NoteBook->MoveNote(id, targetId))
            reportNotebookResult(NoteBook->Save(false));
    });
    setTrayHint(noteBookName());
    openNote(id);
}

void MainWindow::TreeExpanded(QTreeWidgetItem* Node)
{
    if (!Node || !NoteBook)
        return;
    // Sorting waits until the expansion (which may come from selecting a node) is over.
    const QString id = widgets::NoteTreeBinder::noteOf(Node);
    QTimer::singleShot(0, this, [this, id] {
        core::runGuarded([this, id] {
            QTreeWidgetItem* node = NoteBook ? widgets::nodeOf(NoteBook.get(), id) : nullptr;
            if (!node || node->childCount() < 2)
                return;
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            auto less = [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                return collator.compare(a->text(0), b->text(0)) < 0;
            };
            QList<QTreeWidgetItem*> kids;
            for (int i = 0; i < node->childCount(); ++i)
                kids << node->child(i);
            if (std::is_sorted(kids.begin(), kids.end(), less))
                return;
            // Only the direct children move; what was expanded and selected stays so.
            QList<QTreeWidgetItem*> expanded;
            for (QTreeWidgetItemIterator it(node); *it && isInSubtree(*it, node); ++it)
                if ((*it)->isExpanded())
                    expanded << *it;
            QTreeWidgetItem* current = Tree->currentItem();
            const QScopedValueRollback<bool> hold(m_treeEventsHeld, true);
            kids = node->takeChildren();
            std::stable_sort(kids.begin(), kids.end(), less);
            node->addChildren(kids);
            for (QTreeWidgetItem* item : expanded)
                item->setExpanded(true);
            if (current)
                Tree->setCurrentItem(current);
        });
    });
}
