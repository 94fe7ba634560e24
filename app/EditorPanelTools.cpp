// The editor panel's formatting tool bars, its Insert Table drop-down and its font boxes.
#include "app/EditorPanel.h"

#include "app/WorkspaceEditor.h"
#include "platform/rtf/EditorActions.h"

#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Each bar is a child of the panel and holds the shared action objects themselves. Enabling or
// checking an action therefore shows on its bar button with no further wiring.
void EditorPanel::createToolBars()
{
    using A = rtf::EditorActions;
    auto bar = [this](const char* name, std::initializer_list<A::Id> ids) {
        auto* b = new QToolBar(this);
        b->setObjectName(QLatin1String(name));
        b->setIconSize(QSize(16, 16));
        for (A::Id id : ids)
            b->addAction(m_actions->action(id));
        return b;
    };
    // ToolBar2 and ToolBar3 are not kept. Only ToolBar4 is, because the font boxes, the list
    // buttons and the table button are added to it.
    bar("ToolBar2", {A::Copy, A::Cut, A::Paste, A::Undo, A::Redo, A::SelectAll, A::Find, A::FindNext, A::Replace});
    bar("ToolBar3", {A::AlignLeft, A::AlignCenter, A::AlignRight, A::AlignJustify, A::Indent, A::Unindent,
                     A::Paragraph, A::InsertHyperlink});
    QToolBar* formats = bar("ToolBar4", {A::Bold, A::Italic, A::Underline, A::StrikeOut});
    m_fontBox = new QFontComboBox(formats);
    m_fontBox->setObjectName(QStringLiteral("cmbFont"));
    // NoInsert keeps typed names out of the list, so applyFontFamily's findText can tell a typed
    // unknown family from a listed one.
    m_fontBox->setInsertPolicy(QComboBox::NoInsert);
    m_sizeBox = new QComboBox(formats);
    m_sizeBox->setObjectName(QStringLiteral("cmbFontSize"));
    m_sizeBox->setEditable(true);
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    // Room for three characters, enough for sizes up to 999.
    m_sizeBox->setMinimumContentsLength(3);
    formats->addWidget(m_fontBox);
    formats->addWidget(m_sizeBox);
    formats->addAction(m_actions->action(A::Bullets));
    formats->addAction(m_actions->action(A::Numbering));
    // The Insert Table button: its drop-down is the editor's table-size chooser. The button mirrors
    // the action rather than holding it: a button whose default action also had this menu lost both.
    QAction* insertTable = m_actions->action(A::InsertTable);
    m_tableButton = new QToolButton(formats);
    m_tableButton->setObjectName(QStringLiteral("tbTable"));
    m_tableButton->setIcon(insertTable->icon());
    m_tableButton->setText(insertTable->toolTip());
    m_tableButton->setToolTip(insertTable->toolTip());
    m_tableButton->setAutoRaise(true);
    m_tableButton->setEnabled(insertTable->isEnabled());
    // Only the enabled state is followed here; the icon and text are copied once, at creation.
    connect(insertTable, &QAction::changed, m_tableButton,
            [this, insertTable] { m_tableButton->setEnabled(insertTable->isEnabled()); });
    m_tableMenu = m_actions->tableMenu();
    m_tableMenu->setObjectName(QStringLiteral("PopupMenu2"));
    m_tableButton->setMenu(m_tableMenu);
    // InstantPopup opens the size chooser on any press, since the button has no action of its own
    // to trigger.
    m_tableButton->setPopupMode(QToolButton::InstantPopup);
    formats->addWidget(m_tableButton);
    // A read-only note takes no table.
    connect(m_tableMenu, &QMenu::aboutToShow, this, [this] {
        // The close is posted to the event loop because the menu is still opening while
        // aboutToShow runs, so a direct close would be undone by the show that follows.
        if (m_editor->isReadOnly())
            QTimer::singleShot(0, m_tableMenu, &QMenu::close);
    });

    // A pick from the list and Return in the edit field both apply the value. activated also fires
    // when the same entry is picked again.
    connect(m_fontBox, &QComboBox::activated, this, [this](int) { applyFontFamily(); });
    connect(m_fontBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { applyFontFamily(); });
    connect(m_sizeBox, &QComboBox::activated, this, [this](int) { applyFontSize(); });
    connect(m_sizeBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { applyFontSize(); });
}

// ----- the font boxes

void EditorPanel::showCaretFont()
{
    // The guard stays set for the whole method and is restored on every exit. The applyFontFamily
    // call below therefore only refills the size list and returns before touching the editor.
    const QScopedValueRollback<bool> updating(m_updatingFontBoxes, true);
    const QTextCharFormat format = m_editor->currentCharFormat();
    const QFont font = format.font();
    const QStringList families = format.fontFamilies().toStringList();
    // Families set on the format take precedence over the resolved font's family, and the first of
    // them is the one shown.
    const QString family = families.isEmpty() ? font.family() : families.first();
    m_fontBox->setEditText(family);
    // The edit text is set even when no entry matches. A case-insensitive match selects the listed
    // entry, so "arial" selects "Arial".
    const int index = m_fontBox->findText(family, Qt::MatchFixedString);
    if (index >= 0)
        m_fontBox->setCurrentIndex(index);
    applyFontFamily();
    // A point size of 0 or less means the format sets none, so the resolved font's size is used;
    // 10.5 shows as 11.
    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
    m_sizeBox->setEditText(QString::number(qRound(size)));
}

void EditorPanel::applyFontFamily()
{
    const QString name = m_fontBox->currentText();
    {
        // The size box lists the sizes of the family.
        const QScopedValueRollback<bool> updating(m_updatingFontBoxes, true);
        // When no sizes come back for the name, as for a typed unknown family, the standard size
        // list is used instead.
        QList<int> sizes = QFontDatabase::pointSizes(name);
        if (sizes.isEmpty())
            sizes = QFontDatabase::standardSizes();
        // The typed size is saved and put back because clearing the editable box also empties its
        // edit text.
        const QString text = m_sizeBox->currentText();
        m_sizeBox->clear();
        for (int s : sizes)
            m_sizeBox->addItem(QString::number(s));
        m_sizeBox->setEditText(text);
    }
    // The inner guard has been rolled back, so this sees the caller's state. It is true only under
    // showCaretFont, which wants just the size list.
    if (m_updatingFontBoxes)
        return;
    // A name not in the list beeps and leaves the text's font unchanged. The page and focus still
    // return to the editor either way.
    if (m_fontBox->findText(name, Qt::MatchExactly) < 0)
        QApplication::beep();
    else
        m_editor->applyFontFamily(name);
    emit editingResumed();
    m_editor->setFocus();
}

void EditorPanel::applyFontSize()
{
    // Values set while showCaretFont fills the boxes are not applied to the text.
    if (m_updatingFontBoxes)
        return;
    bool ok = false;
    // Blanks around the number are ignored and the size must be a positive whole number. "12"
    // applies 12 points, while "12.5", "abc" and "0" beep.
    const int size = m_sizeBox->currentText().trimmed().toInt(&ok);
    if (!ok || size <= 0)
        QApplication::beep();
    else
        m_editor->applyFontSize(size);
    emit editingResumed();
    m_editor->setFocus();
}
