// The Tag Editor dialog.
#include "app/TagEditor.h"
#include "app/DialogButtons.h"
#include "app/NotebookResult.h"

#include "app/ValueListGrid.h"
#include "platform/icons/Icons.h"
#include "core/notebook/TNoteBook.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

TagEditorDialog::TagEditorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTagEditor"));
    setWindowTitle(QStringLiteral("Tag Editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(268, 354);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* insertAction = toolBar->addAction(icons::get(QStringLiteral("tag")), QStringLiteral("Insert"));
    insertAction->setObjectName(QStringLiteral("ToolButton1"));
    insertAction->setToolTip(QStringLiteral("Insert New Tag"));
    connect(insertAction, &QAction::triggered, this, [this] { insertTagRow(); });
    QAction* deleteAllAction = toolBar->addAction(icons::get(QStringLiteral("edit-delete")), QStringLiteral("Delete"));
    deleteAllAction->setObjectName(QStringLiteral("ToolButton2"));
    deleteAllAction->setToolTip(QStringLiteral("Delete all tags"));
    deleteAllAction->setVisible(false);

    // Keys can be edited, added and must be unique; a refused duplicate key comes back through
    // keyRefused and is reported in the warning below.
    m_tagsGrid = new ValueListGrid(QStringLiteral("Tag"), QStringLiteral("Default Value"),
                                   ValueListGrid::KeyEdit | ValueListGrid::KeyAdd | ValueListGrid::KeyUnique, this);
    m_tagsGrid->setObjectName(QStringLiteral("Tags"));
    connect(m_tagsGrid, &ValueListGrid::keyRefused, this, [this](const QString& key) {
        widgets::Prompts::warning(this, QStringLiteral("Tag Editor"),
                                  QStringLiteral("A tag named \"") + key + QStringLiteral("\" is in the list already."));
    });

    m_currentOnlyCheck = new QCheckBox(QStringLiteral("Process current node only"), this);
    m_currentOnlyCheck->setObjectName(QStringLiteral("CheckBox1"));

    QHBoxLayout* buttons = okCancelRow(this);
    buttons->setContentsMargins(8, 0, 8, 0);
    auto* check = new QHBoxLayout;
    check->setContentsMargins(8, 0, 8, 0);
    check->addWidget(m_currentOnlyCheck);
    layout->addWidget(toolBar);
    layout->addWidget(m_tagsGrid, 1);
    layout->addLayout(check);
    layout->addLayout(buttons);
}

void TagEditorDialog::insertTagRow()
{
    m_tagsGrid->insertEmptyRow();
    // The focus moves to the grid so the new row can be typed into at once.
    m_tagsGrid->setFocus();
}

void TagEditorDialog::LoadTags()
{
    // Needs SetNotebook and SetNoteID first; with no notebook or an unknown note ID it returns
    // without touching the grid, and it appends without clearing rows already there.
    const core::ObjectRef<TNote> note = m_notebook ? m_notebook->NoteRef(m_noteId) : nullptr;
    if (!note)
        return;
    for (int i = 0; i < note->TagCollection.Count(); ++i) {
        const TTag* tag = note->TagCollection.at(i);
        m_tagsGrid->appendRow(tag->TagName, tag->DefaultValue);
    }
}

void TagEditorDialog::StoreTags()
{
    // Same lookup as LoadTags: without a notebook or note nothing is stored and nothing is saved.
    const core::ObjectRef<TNote> note = m_notebook ? m_notebook->NoteRef(m_noteId) : nullptr;
    if (!note)
        return;
    // Commits the cell still being edited so its text is part of what is stored.
    m_tagsGrid->commitEdit();
    for (int row = 0; row < m_tagsGrid->rowCount(); ++row) {
        const QString key = m_tagsGrid->key(row);
        // Rows without a key are skipped, so an inserted row left empty creates no tag.
        if (key.isEmpty())
            continue;
        const QString value = m_tagsGrid->valueOf(key);
        // Tags missing from the grid stay on the note: this loop only updates existing tags and
        // adds new ones.
        if (TTag* tag = note->TagCollection.GetTag(key))
            tag->DefaultValue = value;
        else
            note->TagCollection.AddTag(key, QString(), value);
    }
    // A ticked "Process current node only" means no handing down and no extra save of the
    // notebook.
    const bool handDown = !m_currentOnlyCheck->isChecked();
    reportNotebookResult(m_notebook->SaveTags(m_noteId, handDown));
    // Handed-down tags are written at once too, not left for the next write of the index.
    if (handDown)
        reportNotebookResult(m_notebook->Save(false));
}
