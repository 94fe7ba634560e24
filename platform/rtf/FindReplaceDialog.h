// Find and replace in the note editor: the dialog and the search it runs (also for "find next").
#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace rtf {

class FindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    FindReplaceDialog(QTextEdit* editor, bool replace, QWidget* parent = nullptr);

    void setFindText(const QString& text);
    QString findText() const;
    void setReplaceText(const QString& text);
    void setMatchCase(bool on);
    void setWholeWords(bool on);

    // Selects the next match after the caret, going round to the start once; false when there is none.
    bool findNext();
    // Replaces the selected match (when the selection is one) and finds the next.
    bool replaceNext();
    // Replaces every match; the number replaced. One undo step.
    int replaceAll();

    // The search of "find next" without the dialog, with the last text and options used.
    static bool findAgain(QTextEdit* editor);

signals:
    void notFound(const QString& text);

private:
    QTextDocument::FindFlags flags() const;
    void remember() const;

    QTextEdit* m_editor;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QCheckBox* m_case;
    QCheckBox* m_words;
};

} // namespace rtf
