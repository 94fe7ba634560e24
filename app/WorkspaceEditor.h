// The note editor of the main window's notes workspace: the rich-text note editor, telling when it loses the focus.
#pragma once

#include "platform/rtf/NoteEditor.h"

#include <memory>

class WorkspaceEditor : public rtf::NoteEditor {
    Q_OBJECT
public:
    explicit WorkspaceEditor(QWidget* parent = nullptr);

    // Empties the document and its undo history; the document counts as unmodified.
    void clearDocument();
    // Shows a document read elsewhere (in another thread, say) in place of the one shown; unmodified.
    void showDocument(std::unique_ptr<QTextDocument> document);
    // The whole document as RTF.
    QByteArray rtf() const { return saveRtf(); }
    // Shows a fixed text (such as the protection text of a locked note); unmodified.
    void showText(const QString& text);
    // Inserts text at the caret.
    void insertText(const QString& text) { insertTextAtCaret(text); }

signals:
    // The editor lost the focus (not to one of its own pop-up menus).
    void exited();
    // The document was emptied (another note is about to be shown, or none).
    void cleared();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
