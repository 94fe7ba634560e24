// The stock actions of the note editor: clipboard, search, paragraph and character formats, inserting,
// saving and printing, with their dialogs.
#include "platform/rtf/EditorActions.h"

#include "platform/icons/Icons.h"
#include "platform/prompts/Prompts.h"
#include "platform/rtf/FindReplaceDialog.h"
#include "platform/rtf/HyperlinkDialog.h"
#include "platform/rtf/NoteEditor.h"
#include "platform/rtf/ParagraphDialog.h"
#include "platform/rtf/SymbolDialog.h"
#include "platform/rtf/TableSizeChooser.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QWidgetAction>

namespace rtf {

// Builds every action and then ties them to the editor. The actions must all exist before the
// align group, the context menu and updateStates() read them from m_actions. The table menu must
// exist before connectActions() wires InsertTable to it.
EditorActions::EditorActions(NoteEditor* editor, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
{
    make(Copy, tr("&Copy"), "edit-copy", QKeySequence::Copy);
    make(Cut, tr("Cu&t"), "edit-cut", QKeySequence::Cut);
    make(Paste, tr("&Paste"), "edit-paste", QKeySequence::Paste);
    make(Undo, tr("&Undo"), "edit-undo", QKeySequence::Undo);
    make(Redo, tr("&Redo"), "edit-redo", QKeySequence::Redo);
    make(SelectAll, tr("Select &All"), "edit-select-all", QKeySequence::SelectAll);
    make(Find, tr("&Find..."), "edit-find", QKeySequence::Find);
    make(FindNext, tr("Find &Next"), "go-down-search", QKeySequence::FindNext);
    make(Replace, tr("R&eplace..."), "edit-find-replace", QKeySequence::Replace);
    // The four alignment actions are checkable; the exclusive QActionGroup made below lets only
    // one of them be checked at a time.
    make(AlignLeft, tr("Align &Left"), "format-justify-left", {}, true);
    make(AlignCenter, tr("&Centre"), "format-justify-center", {}, true);
    make(AlignRight, tr("Align &Right"), "format-justify-right", {}, true);
    make(AlignJustify, tr("&Justify"), "format-justify-fill", {}, true);
    make(Indent, tr("&Increase Indent"), "format-indent-more");
    make(Unindent, tr("&Decrease Indent"), "format-indent-less");
    make(Paragraph, tr("&Paragraph..."), "format-text-direction-ltr");
    make(InsertHyperlink, tr("Insert &Hyperlink..."), "insert-link", QKeySequence(Qt::CTRL | Qt::Key_K));
    make(Bold, tr("&Bold"), "format-text-bold", QKeySequence::Bold, true);
    make(Italic, tr("&Italic"), "format-text-italic", QKeySequence::Italic, true);
    make(Underline, tr("&Underline"), "format-text-underline", QKeySequence::Underline, true);
    make(StrikeOut, tr("&Strikeout"), "format-text-strikethrough", {}, true);
    make(Bullets, tr("&Bullets"), "format-list-unordered", {}, true);
    make(Numbering, tr("&Numbering"), "format-list-ordered", {}, true);
    make(InsertTable, tr("Insert &Table..."), "insert-table");
    make(Font, tr("&Font..."), "preferences-desktop-font");
    make(TextColor, tr("Text &Colour..."), "format-text-color");
    make(ParagraphColor, tr("Paragraph Bac&kground Colour..."), "format-fill-color");
    make(InsertPicture, tr("&Picture..."), "insert-image");
    make(InsertFile, tr("&File..."), "insert-text");
    make(InsertSymbol, tr("&Symbol..."), "character-set");
    make(InsertText, tr("&Text..."), "text-plain");
    make(SaveAs, tr("Save &As..."), "document-save-as");
    make(Export, tr("&Export..."), "document-export");
    make(Print, tr("&Print..."), "document-print", QKeySequence::Print);
    make(QuickPrint, tr("&Quick Print"), "document-print-direct");
    make(PrintPreview, tr("Print Pre&view..."), "document-print-preview");

    // A QActionGroup is exclusive by default, so checking one alignment unchecks the others.
    m_alignGroup = new QActionGroup(this);
    for (Id id : {AlignLeft, AlignCenter, AlignRight, AlignJustify})
        m_alignGroup->addAction(m_actions[id]);

    // The table size grid is shown as a menu's content through a QWidgetAction, so it pops up and
    // closes the way a menu does.
    m_tableMenu = new QMenu(editor);
    m_chooser = new TableSizeChooser(m_tableMenu);
    auto* chooserAction = new QWidgetAction(m_tableMenu);
    chooserAction->setDefaultWidget(m_chooser);
    m_tableMenu->addAction(chooserAction);
    // The menu is closed before the table goes in, and focus then returns to the editor so typing
    // continues in the new table.
    connect(m_chooser, &TableSizeChooser::sizeChosen, this, [this](int rows, int columns) {
        m_tableMenu->close();
        m_editor->insertTable(rows, columns);
        m_editor->setFocus();
    });

    connectActions();
    // Copy, Cut, Paste, Font, colours, Paragraph, Insert Table, Select All, Export and Print are
    // given to the editor for its context menu, in this order, with null entries between the
    // groups.
    m_editor->setContextActions({m_actions[Copy], m_actions[Cut], m_actions[Paste], nullptr, m_actions[Font],
                                 m_actions[TextColor], m_actions[Paragraph], m_actions[ParagraphColor], nullptr,
                                 m_actions[InsertTable], nullptr, m_actions[SelectAll], nullptr, m_actions[Export],
                                 m_actions[Print]});
    // The shortcuts work wherever the caret is: the actions belong to the editor itself too, not
    // only to the tool bars that show them.
    for (QAction* a : m_actions)
        m_editor->addAction(a);
    // Sets the initial checks and enabled states from the caret's format and the read-only flag.
    updateStates();
}

// Makes one action and stores it under 'id'. The tooltip is the text without its mnemonic and
// trailing dots: "&Find..." gives "Find" and "Cu&t" gives "Cut".
QAction* EditorActions::make(Id id, const QString& text, const QString& icon, const QKeySequence& key, bool checkable)
{
    auto* a = new QAction(icons::get(icon), text, this);
    a->setShortcut(key);
    // The shortcut fires only while focus is inside a widget the action was added to, or inside
    // one of its children.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setCheckable(checkable);
    QString tip = text;
    tip.remove(u'&');
    if (tip.endsWith(QLatin1String("...")))
        tip.chop(3);
    a->setToolTip(tip);
    m_actions[id] = a;
    return a;
}

void EditorActions::connectActions()
{
    NoteEditor* e = m_editor;
    // Each connection uses this object as its context, so the connections end when the object is
    // destroyed.
    auto on = [this](Id id, auto&& f) { connect(m_actions[id], &QAction::triggered, this, f); };
    on(Copy, [e] { e->copy(); });
    on(Cut, [e] { e->cut(); });
    on(Paste, [e] { e->paste(); });
    on(Undo, [e] { e->undo(); });
    on(Redo, [e] { e->redo(); });
    on(SelectAll, [e] { e->selectAll(); });
    // Find and Replace open a modeless dialog that deletes itself when closed. It starts from the
    // selection only when the selection is within one paragraph, because QTextCursor::selectedText
    // marks line breaks with U+2029.
    auto openFind = [this, e](bool replace) {
        auto* dialog = new FindReplaceDialog(e, replace, e);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QString selected = e->textCursor().selectedText();
        if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
            dialog->setFindText(selected);
        connect(dialog, &FindReplaceDialog::notFound, this,
                [this](const QString& text) { showError(tr("\"%1\" was not found.").arg(text)); });
        dialog->show();
    };
    on(Find, [openFind] { openFind(false); });
    on(Replace, [openFind] { openFind(true); });
    // A failed repeat search only beeps and opens no dialog.
    on(FindNext, [e] {
        if (!FindReplaceDialog::findAgain(e))
            QApplication::beep();
    });
    on(AlignLeft, [this] { setAlignment(Qt::AlignLeft); });
    on(AlignCenter, [this] { setAlignment(Qt::AlignHCenter); });
    on(AlignRight, [this] { setAlignment(Qt::AlignRight); });
    on(AlignJustify, [this] { setAlignment(Qt::AlignJustify); });
    on(Indent, [this] { indent(1); });
    on(Unindent, [this] { indent(-1); });
    // The dialog runs through Prompts::exec so tests can fill it in. The format it gives is
    // merged, so block properties it does not set stay as they were.
    on(Paragraph, [this, e] {
        ParagraphDialog dialog(e->textCursor().blockFormat(), e);
        if (prompts::Prompts::exec(dialog) == QDialog::Accepted)
            e->textCursor().mergeBlockFormat(dialog.format());
    });
    on(InsertHyperlink, [e] {
        QTextCursor c = e->textCursor();
        const bool selection = c.hasSelection();
        // The link text is offered for editing only when nothing is selected; with a selection,
        // that selected text is used.
        HyperlinkDialog dialog(selection ? c.selectedText() : QString(), e->hyperlinkAtCursor(), !selection, e);
        if (prompts::Prompts::exec(dialog) == QDialog::Accepted)
            e->setHyperlink(dialog.target(), dialog.text());
    });
    // Bold, Italic, Underline and StrikeOut use the checked state the click gives. Merging applies
    // the format to the selection, or to the caret's format for the text typed next.
    connect(m_actions[Bold], &QAction::triggered, this, [e](bool checked) {
        QTextCharFormat f;
        f.setFontWeight(checked ? QFont::Bold : QFont::Normal);
        e->mergeCurrentCharFormat(f);
    });
    connect(m_actions[Italic], &QAction::triggered, this, [e](bool checked) {
        QTextCharFormat f;
        f.setFontItalic(checked);
        e->mergeCurrentCharFormat(f);
    });
    connect(m_actions[Underline], &QAction::triggered, this, [e](bool checked) {
        QTextCharFormat f;
        f.setFontUnderline(checked);
        e->mergeCurrentCharFormat(f);
    });
    connect(m_actions[StrikeOut], &QAction::triggered, this, [e](bool checked) {
        QTextCharFormat f;
        f.setFontStrikeOut(checked);
        e->mergeCurrentCharFormat(f);
    });
    on(Bullets, [this] { toggleList(QTextListFormat::ListDisc); });
    on(Numbering, [this] { toggleList(QTextListFormat::ListDecimal); });
    // From a menu or a key the size chooser opens at the caret (the tool bar opens it under its button).
    on(InsertTable, [this, e] {
        // The popup appears under the caret: cursorRect() is in viewport coordinates and is mapped
        // to the screen.
        m_tableMenu->popup(e->viewport()->mapToGlobal(e->cursorRect().bottomLeft()));
        // Focus goes to the grid so the size can be picked with the keys.
        m_chooser->setFocus();
    });
    on(Font, [this, e] {
        if (const std::optional<QFont> font = prompts::Prompts::font(m_editor, e->currentCharFormat().font(), tr("Font"))) {
            QTextCharFormat f;
            f.setFont(*font);
            e->mergeCurrentCharFormat(f);
        }
    });
    // A colour is applied only when the chooser gave one back and that colour is valid.
    on(TextColor, [this, e] {
        const std::optional<QColor> c =
            prompts::Prompts::color(m_editor, e->currentCharFormat().foreground().color(), tr("Text Colour"));
        if (c && c->isValid())
            setTextColor(*c);
    });
    on(ParagraphColor, [this, e] {
        const std::optional<QColor> c = prompts::Prompts::color(
            m_editor, e->textCursor().blockFormat().background().color(), tr("Paragraph Background"));
        if (c && c->isValid())
            setParagraphColor(*c);
    });
    // 'insert' points to one of NoteEditor's file loaders. A warning follows when the loader
    // returns false, and also when it returns true but fills in 'error'.
    auto insertFrom = [this, e](const QString& caption, const QString& filter,
                                bool (NoteEditor::*insert)(const QString&, QString*)) {
        const QString path = prompts::Prompts::openFileName(m_editor, caption, QString(), filter);
        if (path.isEmpty())
            return;
        QString error;
        if (!(e->*insert)(path, &error) || !error.isEmpty())
            showError(error);
    };
    on(InsertPicture, [insertFrom] {
        insertFrom(tr("Insert Picture"), tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"),
                   &NoteEditor::insertPictureFile);
    });
    on(InsertFile, [insertFrom] {
        insertFrom(tr("Insert File"), tr("RTF and text files (*.rtf *.txt);;All files (*)"),
                   &NoteEditor::insertDocumentFile);
    });
    on(InsertText, [insertFrom] {
        insertFrom(tr("Insert Text"), tr("Text files (*.txt);;All files (*)"), &NoteEditor::insertTextFile);
    });
    on(InsertSymbol, [e] {
        SymbolDialog dialog(e);
        if (prompts::Prompts::exec(dialog) == QDialog::Accepted && !dialog.symbol().isEmpty())
            e->insertTextAtCaret(dialog.symbol());
    });
    on(SaveAs, [this] { saveAs(false); });
    on(Export, [this] { saveAs(true); });
    on(Print, [e] {
        // Print through the system's print dialog, run via Prompts::exec so tests can accept or
        // reject it.
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, e);
        if (prompts::Prompts::exec(dialog) == QDialog::Accepted)
            e->printTo(&printer);
    });
    on(QuickPrint, [this, e] {
        // Quick print goes to the default printer without a dialog; without one there is nothing to print on.
        QPrinterInfo target = QPrinterInfo::defaultPrinter();
        // With no default printer, the first printer installed is used.
        if (target.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
            target = QPrinterInfo::availablePrinters().first();
        if (target.isNull()) {
            showError(tr("There is no printer to print on. Install a printer, or print to a file with Print."));
            return;
        }
        QPrinter printer(target, QPrinter::HighResolution);
        // A printer that was found but cannot be opened gives a warning with its name instead of
        // printing.
        if (!printer.isValid()) {
            showError(tr("The printer \"%1\" cannot be used.").arg(target.printerName()));
            return;
        }
        e->printTo(&printer);
    });
    on(PrintPreview, [e] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog dialog(&printer, e);
        // The preview asks for the pages through paintRequested, so printTo runs again each time
        // the preview is redrawn.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, e, [e](QPrinter* p) { e->printTo(p); });
        prompts::Prompts::exec(dialog);
    });

    // The check and enable states follow the caret's format, its position and the read-only flag.
    connect(e, &QTextEdit::currentCharFormatChanged, this, [this] { updateStates(); });
    connect(e, &QTextEdit::cursorPositionChanged, this, [this] { updateStates(); });
    connect(e, &NoteEditor::readOnlyChanged, this, [this] { updateStates(); });
    connect(e, &QTextEdit::undoAvailable, m_actions[Undo], &QAction::setEnabled);
    connect(e, &QTextEdit::redoAvailable, m_actions[Redo], &QAction::setEnabled);
    connect(e, &QTextEdit::copyAvailable, m_actions[Copy], &QAction::setEnabled);
    // Cut needs a selection and an editor that is not read-only, unlike Copy, which only needs a
    // selection.
    connect(e, &QTextEdit::copyAvailable, this,
            [this](bool yes) { m_actions[Cut]->setEnabled(yes && !m_editor->isReadOnly()); });
    // These signals fire only on a change, so the current state is read once here.
    m_actions[Undo]->setEnabled(e->document()->isUndoAvailable());
    m_actions[Redo]->setEnabled(e->document()->isRedoAvailable());
    m_actions[Copy]->setEnabled(e->textCursor().hasSelection());
    m_actions[Cut]->setEnabled(e->textCursor().hasSelection());
}

void EditorActions::showError(const QString& message)
{
    prompts::Prompts::warning(m_editor, tr("Editor"), message);
}

// Export always writes a .txt file: "notes.md" becomes "notes.md.txt" and "Notes.TXT" stays as it
// is. Save As adds .rtf only when the name has no suffix at all.
void EditorActions::saveAs(bool plainText)
{
    QString path = plainText
        ? prompts::Prompts::saveFileName(m_editor, tr("Export"), QString(), tr("Text files (*.txt)"))
        : prompts::Prompts::saveFileName(m_editor, tr("Save As"), QString(),
                                         tr("RTF files (*.rtf);;Text files (*.txt);;HTML files (*.htm *.html)"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (plainText && suffix != QLatin1String("txt"))
        path += QLatin1String(".txt");
    else if (!plainText && suffix.isEmpty())
        path += QLatin1String(".rtf");
    QString error;
    if (!m_editor->saveToFile(path, &error))
        showError(error);
}

// Merging changes only the alignment of the caret's blocks. The states are refreshed at once so
// the group shows the new alignment.
void EditorActions::setAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat f;
    f.setAlignment(alignment);
    m_editor->textCursor().mergeBlockFormat(f);
    updateStates();
}

// Walks every block from the start to the end of the selection. Each list is re-indented once,
// clamped to 1..9, so indent 9 plus one stays 9. Other blocks move their left margin by
// indentWidth per step, never below 0: a margin of 20 with width 40 and -1 step becomes 0.
void EditorActions::indent(int steps)
{
    QTextCursor c = m_editor->textCursor();
    QTextDocument* doc = m_editor->document();
    QTextBlock first = doc->findBlock(c.selectionStart());
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    // The edit block groups the changes made through the other cursors, so one undo reverts them
    // all.
    QTextCursor edit(doc);
    edit.beginEditBlock();
    QList<QTextList*> listsDone;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (QTextList* list = b.textList()) {
            if (!listsDone.contains(list)) {
                QTextListFormat lf = list->format();
                lf.setIndent(std::clamp(lf.indent() + steps, 1, 9));
                list->setFormat(lf);
                listsDone << list;
            }
        } else {
            QTextBlockFormat f = b.blockFormat();
            f.setLeftMargin(std::max(0.0, f.leftMargin() + steps * doc->indentWidth()));
            QTextCursor bc(b);
            bc.setBlockFormat(f);
        }
        // The test comes after the block is changed so the last selected block is included.
        if (b == last)
            break;
    }
    edit.endEditBlock();
}

// Pressing the button of the list style the caret is already in takes the selected blocks out of
// their lists. Otherwise a list of this style is made, keeping the current list's indent (such as
// bullets switched to numbering) or using 1.
void EditorActions::toggleList(QTextListFormat::Style style)
{
    QTextCursor c = m_editor->textCursor();
    QTextList* current = c.currentList();
    c.beginEditBlock();
    if (current && current->format().style() == style) {
        QTextDocument* doc = m_editor->document();
        const QTextBlock last = doc->findBlock(c.selectionEnd());
        for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
            if (QTextList* l = b.textList())
                l->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat f = b.blockFormat();
            // The block's own indent is set to 0, so the text returns to the margin after leaving
            // the list.
            f.setIndent(0);
            bc.setBlockFormat(f);
            if (b == last)
                break;
        }
    } else {
        QTextListFormat lf;
        lf.setStyle(style);
        lf.setIndent(current ? current->format().indent() : 1);
        c.createList(lf);
    }
    c.endEditBlock();
    updateStates();
}

void EditorActions::setTextColor(const QColor& color)
{
    QTextCharFormat f;
    f.setForeground(color);
    m_editor->mergeCurrentCharFormat(f);
}

void EditorActions::setParagraphColor(const QColor& color)
{
    QTextBlockFormat f;
    f.setBackground(color);
    m_editor->textCursor().mergeBlockFormat(f);
}

// Makes the actions match the caret: the format checks, one alignment, the list buttons, and the
// editing actions enabled only when the editor is not read-only.
void EditorActions::updateStates()
{
    const QTextCharFormat f = m_editor->currentCharFormat();
    // DemiBold and heavier count as bold, so a DemiBold (600) run shows Bold checked and a Medium
    // (500) one does not.
    m_actions[Bold]->setChecked(f.fontWeight() >= QFont::DemiBold);
    m_actions[Italic]->setChecked(f.fontItalic());
    m_actions[Underline]->setChecked(f.fontUnderline());
    m_actions[StrikeOut]->setChecked(f.fontStrikeOut());
    const QTextCursor c = m_editor->textCursor();
    // Centre is tested first, then Justify. Right wins only when Left is not set too, and anything
    // else, including no alignment set, shows Left.
    const Qt::Alignment a = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        m_actions[AlignCenter]->setChecked(true);
    else if (a & Qt::AlignJustify)
        m_actions[AlignJustify]->setChecked(true);
    else if ((a & Qt::AlignRight) && !(a & Qt::AlignLeft))
        m_actions[AlignRight]->setChecked(true);
    else
        m_actions[AlignLeft]->setChecked(true);
    const QTextList* list = c.currentList();
    const QTextListFormat::Style style = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
    // Disc, circle and square lists count as bullets; any other list style checks Numbering below.
    m_actions[Bullets]->setChecked(style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                                   || style == QTextListFormat::ListSquare);
    m_actions[Numbering]->setChecked(list && !m_actions[Bullets]->isChecked());
    // Only the actions listed here follow the read-only flag. Copy, Select All, Find, Find Next,
    // saving and printing stay enabled, and Undo and Redo follow their own signals.
    const bool editable = !m_editor->isReadOnly();
    for (Id id : {Paste, Replace, AlignLeft, AlignCenter, AlignRight, AlignJustify, Indent, Unindent, Paragraph,
                  InsertHyperlink, Bold, Italic, Underline, StrikeOut, Bullets, Numbering, InsertTable, Font,
                  TextColor, ParagraphColor, InsertPicture, InsertFile, InsertSymbol, InsertText})
        m_actions[id]->setEnabled(editable);
}

} // namespace rtf
