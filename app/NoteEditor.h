// The note editor of the main window: the rich-text note editor, telling when it loses the focus.
#pragma once

#include "platform/rtf/NoteEditor.h"

class NoteEditor : public rtf::NoteEditor {
    Q_OBJECT
public:
    explicit NoteEditor(QWidget* parent = nullptr);

    // Empties the document and its undo history; the document counts as unmodified.
    void clearDocument();
    // The whole document as RTF.
    QByteArray rtf() const { return saveRtf(); }
    // Shows a fixed text (such as the protection text of a locked note); unmodified.
    void showText(const QString& text);
    // Inserts text at the caret.
    void insertText(const QString& text) { insertTextAtCaret(text); }

signals:
    // The editor lost the focus (not to one of its own pop-up menus).
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
