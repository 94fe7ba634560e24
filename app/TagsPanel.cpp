// The tags grid beside the note editor and the Tag Editor command.
#include "app/TagsPanel.h"

#include "app/TagEditor.h"
#include "app/ValueListGrid.h"
#include "core/Helpers.h"
#include "core/notebook/TNoteBook.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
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

TagsPanel::TagsPanel(WorkspaceSources sources, QWidget* parent) : QWidget(parent), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("Panel3"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new ValueListGrid(QStringLiteral("Tag"), QStringLiteral("Value"), 0, this);
    m_grid->setObjectName(QStringLiteral("Tags"));
    m_grid->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_grid);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu5"));
    auto* editor = new QAction(QStringLiteral("Tag Editor..."), this);
    editor->setObjectName(QStringLiteral("mnuTagEditor1"));
    connect(editor, &QAction::triggered, this, [this] { editTags(); });
    m_menu->addAction(editor);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });

    // The grid is left when the focus moves from it (or the cell being edited) to another control.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((m_sources.ended && m_sources.ended()) || !now || !inside(old, m_grid) || inside(now, m_grid))
            return;
        storeSelectedNoteTags();
    });
}

TagsPanel::~TagsPanel()
{
    // The grid's cell editor may lose the focus while the children go: nothing is stored any more.
    disconnect(qApp, nullptr, this, nullptr);
}

void TagsPanel::showTags(const QString& noteId)
{
    m_grid->clearRows();
    m_shown.clear();
    m_stale = false;
    disconnect(m_changes);
    // The grid is bound to the note it shows; a note not in the open notebook shows nothing.
    TNoteBook* noteBook = m_sources.noteBook();
    const core::ObjectRef<TNote> note = (noteBook && !noteId.isEmpty()) ? noteBook->NoteRef(noteId) : nullptr;
    m_noteId = note ? noteId : QString();
    if (!note)
        return;
    m_changes = connect(noteBook->TreeEvents(), &NoteTreeEvents::changed, this, &TagsPanel::noteChanged);
    fill(*note, {});
}

void TagsPanel::fill(const TNote& note, const QHash<QString, QString>& keep)
{
    m_grid->clearRows();
    m_shown.clear();
    for (int i = 0; i < note.TagCollection.Count(); ++i) {
        const TTag* tag = note.TagCollection.at(i);
        m_shown.insert(tag->TagName, tag->Value);
        m_grid->appendRow(tag->TagName, keep.value(tag->TagName, tag->Value));
    }
}

QHash<QString, QString> TagsPanel::editedValues() const
{
    QHash<QString, QString> edited;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QString key = m_grid->key(row);
        if (key.isEmpty())
            continue;
        const auto shown = m_shown.constFind(key);
        const QString value = m_grid->value(row);
        if (shown == m_shown.constEnd() || *shown != value)
            edited.insert(key, value);
    }
    return edited;
}

void TagsPanel::noteChanged(const QString& noteId)
{
    if (noteId != m_noteId)
        return;
    if (m_grid->isEditing()) {
        // The user is typing in a cell: the editor stays as it is, and the grid shows the note
        // again when it is left (its edited values stored first).
        m_stale = true;
        return;
    }
    TNoteBook* noteBook = m_sources.noteBook();
    const core::ObjectRef<TNote> note = noteBook ? noteBook->NoteRef(noteId) : nullptr;
    if (!note)
        return;
    // Values the user changed and has not stored yet stay in their rows.
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    fill(*note, editedValues());
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->setCurrentCell(row, column);
}

void TagsPanel::storeTags(const QString& noteId)
{
    // Only the note the grid shows takes the grid's values.
    TNoteBook* noteBook = m_sources.noteBook();
    if (CloseWithoutSaving || !noteBook || noteId.isEmpty() || noteId != m_noteId)
        return;
    const core::ObjectRef<TNote> note = noteBook->NoteRef(noteId);
    if (!note)
        return;
    m_grid->commitEdit();
    // Only the values the user changed are written: a value the grid shows unchanged may be
    // older than the note's (a script wrote it while a cell was edited).
    const QHash<QString, QString> edited = editedValues();
    for (auto it = edited.constBegin(); it != edited.constEnd(); ++it) {
        if (TTag* tag = note->TagCollection.GetTag(it.key())) {
            tag->Value = it.value();
            m_shown.insert(it.key(), it.value());
        }
    }
    if (m_stale) {
        m_stale = false;
        fill(*note, {});
    }
    emit indexChanged();
}

void TagsPanel::storeSelectedNoteTags()
{
    const QString id = m_sources.selectedNote();
    if (m_sources.noteBook() && !id.isEmpty())
        storeTags(id);
}

void TagsPanel::editTags()
{
    const QString id = m_sources.selectedNote();
    if (!m_sources.noteBook() || id.isEmpty())
        return;
    // What was typed in the grid is kept before the grid is filled again.
    storeTags(id);
    {
        TagEditorDialog dialog;
        dialog.SetNoteID(id);
        dialog.SetNotebook(m_sources.noteBook());
        dialog.LoadTags();
        if (widgets::Prompts::exec(dialog) == QDialog::Accepted && m_sources.noteBook()
            && m_sources.noteBook()->NoteRef(id))
            dialog.StoreTags();
    }
    showTags(id);
}
