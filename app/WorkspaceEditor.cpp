// The note editor of the main window's notes workspace: the rich-text note editor, telling when it loses the focus.
#include "app/WorkspaceEditor.h"

#include <QFocusEvent>
#include <QTextDocument>

WorkspaceEditor::WorkspaceEditor(QWidget* parent) : rtf::NoteEditor(parent)
{
    setObjectName(QStringLiteral("Editor"));
    setTabChangesFocus(false); // the Tab key is typed into the text
}

void WorkspaceEditor::clearDocument()
{
    rtf::NoteEditor::clearDocument();
    document()->setModified(false);
    emit cleared();
}

void WorkspaceEditor::showDocument(std::unique_ptr<QTextDocument> shown)
{
    // Documents given here belong to the editor; its first one belongs to its text control, which
    // deletes it when it is replaced.
    QTextDocument* old = document();
    const bool given = old->parent() == this;
    shown->setParent(this);
    shown->clearUndoRedoStacks();
    shown->setModified(false);
    setDocument(shown.release());
    if (given)
        delete old;
    moveCursor(QTextCursor::Start);
}

void WorkspaceEditor::showText(const QString& text)
{
    clearDocument();
    insertTextAtCaret(text);
    clearUndoHistory();
    document()->setModified(false);
}

void WorkspaceEditor::focusOutEvent(QFocusEvent* event)
{
    rtf::NoteEditor::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit exited();
}
