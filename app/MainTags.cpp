// The tags grid beside the note editor and the Tag Editor command, as the window's commands reach them.
#include "app/Main.h"

#include "app/TagsPanel.h"

#include <QSplitter>
#include <QVBoxLayout>

void MainWindow::createTagsGrid()
{
    // The grid sits right of the editor, the two parted by a splitter.
    const int at = pnlEditorLayout->indexOf(EditorPane);
    auto* split = new QSplitter(Qt::Horizontal, pnlEditor);
    split->setObjectName(QStringLiteral("EditorSplitter"));
    split->setChildrenCollapsible(false);
    pnlEditorLayout->insertWidget(at < 0 ? 0 : at, split, 1);
    split->addWidget(EditorPane);
    m_tagsPanel = new TagsPanel(workspaceSources(), split);
    split->addWidget(m_tagsPanel);
    split->setStretchFactor(0, 1);
    split->setSizes({600, 180});
    connect(m_tagsPanel, &TagsPanel::indexChanged, this, [this] { saveNoteBook(false); });
}

void MainWindow::ShowNoteTags(const QString& NoteID)
{
    if (m_tagsPanel)
        m_tagsPanel->showTags(NoteID);
}

void MainWindow::StoreNoteTags(const QString& NoteID)
{
    if (m_tagsPanel)
        m_tagsPanel->storeTags(NoteID);
}

void MainWindow::TagsExit()
{
    if (m_tagsPanel)
        m_tagsPanel->storeSelectedNoteTags();
}

void MainWindow::mnuTagEditorClick()
{
    if (m_tagsPanel)
        m_tagsPanel->editTags();
}
