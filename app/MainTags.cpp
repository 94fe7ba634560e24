// The tags grid beside the note editor and the Tag Editor command.
#include "app/Main.h"

#include "app/TagEditor.h"
#include "app/ValueListGrid.h"
#include "app/WorkspaceEditor.h"
#include "core/CommandGuard.h"
#include "core/Helpers.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

bool inside(const QWidget* w, const QWidget* container)
{
    for (; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}

} // namespace

void MainWindow::createTagsGrid()
{
    // The grid sits right of the editor, the two parted by a splitter.
    const int at = pnlEditorLayout->indexOf(EditorPane);
    auto* split = new QSplitter(Qt::Horizontal, pnlEditor);
    split->setObjectName(QStringLiteral("EditorSplitter"));
    split->setChildrenCollapsible(false);
    pnlEditorLayout->insertWidget(at < 0 ? 0 : at, split, 1);
    split->addWidget(EditorPane);
    Panel3 = new QWidget(split);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(0, 0, 0, 0);
    Tags = new ValueListGrid(QStringLiteral("Tag"), QStringLiteral("Value"), 0, Panel3);
    Tags->setObjectName(QStringLiteral("Tags"));
    Tags->setFrameShape(QFrame::NoFrame);
    layout->addWidget(Tags);
    split->addWidget(Panel3);
    split->setStretchFactor(0, 1);
    split->setSizes({600, 180});

    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    QAction* a = act(QStringLiteral("mnuTagEditor1"), QStringLiteral("Tag Editor..."));
    addCommand(a, [this] { mnuTagEditorClick(); });
    PopupMenu5->addAction(a);
    Tags->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tags, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu5->popup(Tags->viewport()->mapToGlobal(pos)); });

    // The grid is left when the focus moves from it (or the cell being edited) to another control.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (current() != this || m_finalClose || !Tags || !now || !inside(old, Tags) || inside(now, Tags))
            return;
        core::runGuarded([this] { TagsExit(); });
    });
}

void MainWindow::ShowNoteTags(const QString& NoteID)
{
    if (!Tags)
        return;
    Tags->clearRows();
    // The grid is bound to the note it shows; a note not in the open notebook shows nothing.
    const TNote* note = (NoteBook && !NoteID.isEmpty()) ? NoteBook->GetNoteByID(NoteID) : nullptr;
    m_tagsNoteId = note ? NoteID : QString();
    if (!note)
        return;
    for (int i = 0; i < note->TagCollection.Count(); ++i) {
        const TTag* tag = note->TagCollection.at(i);
        Tags->appendRow(tag->TagName, tag->Value);
    }
}

void MainWindow::StoreNoteTags(const QString& NoteID)
{
    // Only the note the grid shows takes the grid's values.
    if (!Tags || CloseWithoutSaving || !NoteBook || NoteID.isEmpty() || NoteID != m_tagsNoteId)
        return;
    TNote* note = NoteBook->GetNoteByID(NoteID);
    if (!note)
        return;
    Tags->commitEdit();
    for (int row = 0; row < Tags->rowCount(); ++row) {
        const QString key = Tags->key(row);
        if (key.isEmpty())
            continue;
        if (TTag* tag = note->TagCollection.GetTag(key))
            tag->Value = Tags->valueOf(key);
    }
    saveNoteBook(false);
}

void MainWindow::TagsExit()
{
    const QString id = selectedNoteId();
    if (NoteBook && !id.isEmpty())
        StoreNoteTags(id);
}

void MainWindow::mnuTagEditorClick()
{
    const QString id = selectedNoteId();
    if (!NoteBook || id.isEmpty())
        return;
    // What was typed in the grid is kept before the grid is filled again.
    StoreNoteTags(id);
    {
        TagEditorDialog dialog;
        dialog.SetNoteID(id);
        dialog.SetNotebook(NoteBook.get());
        dialog.LoadTags();
        if (widgets::Prompts::exec(dialog) == QDialog::Accepted && NoteBook && NoteBook->GetNoteByID(id))
            dialog.StoreTags();
    }
    ShowNoteTags(id);
}
