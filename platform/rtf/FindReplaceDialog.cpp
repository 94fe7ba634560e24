// Find and replace in the note editor: the dialog and the search it runs (also for "find next").
#include "platform/rtf/FindReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace rtf {
namespace {
// The text and options of the last search, shared by every dialog and by findAgain; a new dialog
// starts with them, so it opens with the previous search filled in.
QString g_lastText;
QTextDocument::FindFlags g_lastFlags;

// Searches from the caret first; on failure it moves the caret to the document start and tries
// once more, and if that also fails the caret goes back to where it was, so a failed search leaves
// the selection as it was. An empty text returns false without moving anything.
bool search(QTextEdit* editor, const QString& text, QTextDocument::FindFlags flags)
{
    if (text.isEmpty())
        return false;
    if (editor->find(text, flags))
        return true;
    // Round to the start once.
    QTextCursor start = editor->textCursor();
    QTextCursor c(editor->document());
    c.movePosition(QTextCursor::Start);
    editor->setTextCursor(c);
    if (editor->find(text, flags))
        return true;
    editor->setTextCursor(start);
    return false;
}
} // namespace

FindReplaceDialog::FindReplaceDialog(QTextEdit* editor, bool replace, QWidget* parent)
    : QDialog(parent)
    , m_editor(editor)
{
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    auto* form = new QFormLayout;
    m_find = new QLineEdit(g_lastText, this);
    m_replace = new QLineEdit(this);
    form->addRow(tr("Find what:"), m_find);
    if (replace)
        form->addRow(tr("Replace with:"), m_replace);
    else
        m_replace->hide();
    m_case = new QCheckBox(tr("Match case"), this);
    m_words = new QCheckBox(tr("Whole words only"), this);
    // Both check boxes start from the options of the last search, matching the text put into the
    // find field above.
    m_case->setChecked(g_lastFlags & QTextDocument::FindCaseSensitively);
    m_words->setChecked(g_lastFlags & QTextDocument::FindWholeWords);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(tr("Find Next"), QDialogButtonBox::ActionRole);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    if (replace) {
        connect(buttons->addButton(tr("Replace"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
                [this] { replaceNext(); });
        connect(buttons->addButton(tr("Replace All"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
                [this] { replaceAll(); });
    }
    connect(buttons->addButton(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_case);
    layout->addWidget(m_words);
    layout->addWidget(buttons);
}

void FindReplaceDialog::setFindText(const QString& text) { m_find->setText(text); }
QString FindReplaceDialog::findText() const { return m_find->text(); }
void FindReplaceDialog::setReplaceText(const QString& text) { m_replace->setText(text); }
void FindReplaceDialog::setMatchCase(bool on) { m_case->setChecked(on); }
void FindReplaceDialog::setWholeWords(bool on) { m_words->setChecked(on); }

QTextDocument::FindFlags FindReplaceDialog::flags() const
{
    QTextDocument::FindFlags f;
    if (m_case->isChecked())
        f |= QTextDocument::FindCaseSensitively;
    if (m_words->isChecked())
        f |= QTextDocument::FindWholeWords;
    return f;
}

void FindReplaceDialog::remember() const
{
    g_lastText = m_find->text();
    g_lastFlags = flags();
}

bool FindReplaceDialog::findNext()
{
    // Stored before searching, so findAgain repeats this search even when it finds nothing.
    remember();
    const bool found = search(m_editor, m_find->text(), flags());
    if (!found)
        emit notFound(m_find->text());
    return found;
}

bool FindReplaceDialog::replaceNext()
{
    remember();
    QTextCursor c = m_editor->textCursor();
    const Qt::CaseSensitivity cs = m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Replaces only when the selection equals the find text under the case option, as a selection
    // left by the previous match does; the whole-words option is not checked again here. The
    // findNext after it then selects the next match, so repeated presses walk the document.
    if (c.hasSelection() && QString::compare(c.selectedText(), m_find->text(), cs) == 0 && !m_editor->isReadOnly())
        c.insertText(m_replace->text());
    return findNext();
}

int FindReplaceDialog::replaceAll()
{
    remember();
    if (m_find->text().isEmpty() || m_editor->isReadOnly())
        return 0;
    QTextDocument* doc = m_editor->document();
    QTextCursor edit(doc);
    // This cursor only opens and closes the edit block, so all the inserts below undo as one step.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = doc->find(m_find->text(), 0, flags());
    while (!found.isNull()) {
        found.insertText(m_replace->text());
        ++count;
        // After insertText the cursor sits at the end of the replacement, so the search goes on
        // after it and text inside a replacement is never matched again: replacing "a" with "aa"
        // in "a" gives "aa" and a count of 1.
        found = doc->find(m_find->text(), found.position(), flags());
    }
    edit.endEditBlock();
    return count;
}

bool FindReplaceDialog::findAgain(QTextEdit* editor)
{
    // Before any dialog has searched, the stored text is empty and this returns false.
    return search(editor, g_lastText, g_lastFlags);
}

} // namespace rtf
