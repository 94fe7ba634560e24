// The stock actions of the note editor: clipboard, search, paragraph and character formats, inserting,
// saving and printing, with their dialogs.
#pragma once

#include <QColor>
#include <QKeySequence>
#include <QObject>
#include <QTextListFormat>

#include <array>

class QAction;
class QActionGroup;
class QMenu;

namespace rtf {

class NoteEditor;
class TableSizeChooser;

class EditorActions : public QObject
{
    Q_OBJECT

public:
    enum Id {
        Copy, Cut, Paste, Undo, Redo, SelectAll, Find, FindNext, Replace,
        AlignLeft, AlignCenter, AlignRight, AlignJustify, Indent, Unindent, Paragraph, InsertHyperlink,
        Bold, Italic, Underline, StrikeOut, Bullets, Numbering, InsertTable,
        Font, TextColor, ParagraphColor,
        InsertPicture, InsertFile, InsertSymbol, InsertText,
        SaveAs, Export, Print, QuickPrint, PrintPreview,
        Count
    };

    // Creates the actions for the editor and gives the editor its context menu.
    explicit EditorActions(NoteEditor* editor, QObject* parent = nullptr);

    QAction* action(Id id) const { return m_actions[id]; }
    // The Insert Table drop-down with its size chooser.
    QMenu* tableMenu() const { return m_tableMenu; }
    TableSizeChooser* tableSizeChooser() const { return m_chooser; }

    // What the actions do, callable without them.
    void setAlignment(Qt::Alignment alignment);
    // Moves the selected paragraphs right (steps > 0) or left by the indent width; list items change level.
    void indent(int steps);
    // Makes the selected paragraphs a list of the style, or plain paragraphs when they already are one.
    void toggleList(QTextListFormat::Style style);
    void setTextColor(const QColor& color);
    void setParagraphColor(const QColor& color);
    // Brings the checked states of the format actions in line with the caret.
    void updateStates();

private:
    QAction* make(Id id, const QString& text, const QString& icon, const QKeySequence& key = {},
                  bool checkable = false);
    void connectActions();
    void saveAs(bool plainText);
    // A warning titled "Editor".
    void showError(const QString& message);

    NoteEditor* m_editor;
    std::array<QAction*, Count> m_actions{};
    QActionGroup* m_alignGroup;
    QMenu* m_tableMenu;
    TableSizeChooser* m_chooser;
};

} // namespace rtf
