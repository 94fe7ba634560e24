// The note editor: a rich-text edit over a QTextDocument that reads and writes RTF.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>

class NoteEditor : public QTextEdit {
    Q_OBJECT
public:
    // One text style of the editor's style sheet.
    struct TextStyle {
        QString name;
        QTextCharFormat format;
    };

    explicit NoteEditor(QWidget* parent = nullptr);

    // The style sheet: "Normal text", "Heading", "Subheading", "Keywords", "Jump 1", "Jump 2".
    static const QList<TextStyle>& textStyles();

    // Empties the document and its undo and redo history; the document counts as unmodified.
    void clearDocument();
    // Replaces the document with the RTF. False (and the reason in 'error') when the bytes are not
    // RTF at all; the document then holds what could be read.
    bool loadRtf(const QByteArray& rtf, QString* error = nullptr);
    // The whole document as RTF.
    QByteArray rtf() const;
    // Shows a fixed text (read-only messages such as the protection text).
    void showText(const QString& text);
    // Inserts text at the caret.
    void insertText(const QString& text);

signals:
    // The editor lost the focus (not to one of its own pop-up menus).
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
