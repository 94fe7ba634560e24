// The note editor: a rich-text edit over a QTextDocument that reads and writes RTF.
#include "app/NoteEditor.h"

#include "platform/rtf/Rtf.h"

#include <QFocusEvent>
#include <QFont>
#include <QTextDocument>

namespace {

// Every style shares Arial at 10 points, the editor's default font; an invalid QColor (the "Normal
// text" case) leaves the foreground unset so the text keeps the default colour.
QTextCharFormat styleFormat(bool bold, bool italic, const QColor& color, bool jump)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    if (color.isValid())
        f.setForeground(color);
    // A jump style is drawn underlined and marked as an anchor, so its text is treated as a link
    // target.
    if (jump) {
        f.setFontUnderline(true);
        f.setAnchor(true);
    }
    return f;
}

} // namespace

NoteEditor::NoteEditor(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("Editor"));
    setAcceptRichText(true);
    setTabChangesFocus(false); // the Tab key is typed into the text
    // Matches the font of the styles, so unstyled text and "Normal text" look the same.
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
}

const QList<NoteEditor::TextStyle>& NoteEditor::textStyles()
{
    // Built once, on the first call, and shared by every caller after that; "Jump 1" and "Jump 2"
    // get identical formats.
    static const QList<TextStyle> styles{
        {QStringLiteral("Normal text"), styleFormat(false, false, QColor(), false)},
        {QStringLiteral("Heading"), styleFormat(true, false, QColor(0, 0, 255), false)},
        {QStringLiteral("Subheading"), styleFormat(true, false, QColor(0, 0, 128), false)},
        {QStringLiteral("Keywords"), styleFormat(false, true, QColor(128, 0, 0), false)},
        {QStringLiteral("Jump 1"), styleFormat(false, false, QColor(0, 128, 0), true)},
        {QStringLiteral("Jump 2"), styleFormat(false, false, QColor(0, 128, 0), true)},
    };
    return styles;
}

void NoteEditor::clearDocument()
{
    document()->clear();
    // Without this, undo could bring back the text of the note shown before.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

bool NoteEditor::loadRtf(const QByteArray& rtf, QString* error)
{
    QString why;
    const bool ok = rtf::readRtf(rtf, document(), &why);
    // The history and the modified flag are reset whether or not the read succeeded, so a partly
    // read note counts as unmodified; 'error' is written only on failure and only when non-null.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
    if (!ok && error)
        *error = why;
    return ok;
}

QByteArray NoteEditor::rtf() const
{
    return rtf::writeRtf(document());
}

void NoteEditor::showText(const QString& text)
{
    clearDocument();
    QTextCursor cursor(document());
    cursor.insertText(text);
    // Inserting the text added an undo step and set the modified flag again after clearDocument,
    // so both are reset once more.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

void NoteEditor::insertText(const QString& text)
{
    // Uses the editor's own cursor, so any selected text is replaced.
    textCursor().insertText(text);
}

void NoteEditor::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // Focus taken by a pop-up, such as the context menu, does not count as leaving the editor.
    if (event->reason() != Qt::PopupFocusReason)
        emit exited();
}
