// The note editor beside the tree: opening the selected note, writing it back (plainly or
// enciphered) to the note the editor is bound to, the links panel, the font boxes and the
// Insert Table drop-down.
#include "app/Main.h"

#include "app/FlowLayout.h"
#include "app/NoteLoader.h"
#include "app/PlainNoteView.h"
#include "app/WorkspaceEditor.h"
#include "core/CommandGuard.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/crypto/SecureWipe.h"
#include "platform/icons/Icons.h"
#include "platform/rtf/EditorActions.h"
#include "platform/rtf/RulerWidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace {

const QString kProtectedText =
    QStringLiteral("This record protected by password. You should enter password to access record.");

// Sets a flag for the life of a scope; reset also when something throws.
class HoldFlag {
public:
    explicit HoldFlag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~HoldFlag() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

void MainWindow::createNotesWorkspace()
{
    Editor = new WorkspaceEditor(pnlEditor);
    Editor->setReadOnly(true);
    EditorActions = new rtf::EditorActions(Editor, this);
    using A = rtf::EditorActions;
    auto bar = [this](const char* name, std::initializer_list<A::Id> ids) {
        auto* b = new QToolBar(pnlEditor);
        b->setObjectName(QLatin1String(name));
        b->setIconSize(QSize(16, 16));
        for (A::Id id : ids)
            b->addAction(EditorActions->action(id));
        return b;
    };
    ToolBar2 = bar(
        "ToolBar2", {A::Copy, A::Cut, A::Paste, A::Undo, A::Redo, A::SelectAll, A::Find, A::FindNext, A::Replace});
    ToolBar3 = bar("ToolBar3", {A::AlignLeft, A::AlignCenter, A::AlignRight, A::AlignJustify, A::Indent, A::Unindent,
                                A::Paragraph, A::InsertHyperlink});
    ToolBar4 = bar("ToolBar4", {A::Bold, A::Italic, A::Underline, A::StrikeOut});
    cmbFont = new QFontComboBox(ToolBar4);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setInsertPolicy(QComboBox::NoInsert);
    cmbFontSize = new QComboBox(ToolBar4);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    cmbFontSize->setMinimumContentsLength(3);
    ToolBar4->addWidget(cmbFont);
    ToolBar4->addWidget(cmbFontSize);
    ToolBar4->addAction(EditorActions->action(A::Bullets));
    ToolBar4->addAction(EditorActions->action(A::Numbering));
    // The Insert Table button: its drop-down is the editor's table-size chooser. The button mirrors
    // the action rather than holding it: a button whose default action also had this menu lost both.
    QAction* insertTable = EditorActions->action(A::InsertTable);
    tbTable = new QToolButton(ToolBar4);
    tbTable->setObjectName(QStringLiteral("tbTable"));
    tbTable->setIcon(insertTable->icon());
    tbTable->setText(insertTable->toolTip());
    tbTable->setToolTip(insertTable->toolTip());
    tbTable->setAutoRaise(true);
    tbTable->setEnabled(insertTable->isEnabled());
    connect(insertTable, &QAction::changed, tbTable,
            [this, insertTable] { tbTable->setEnabled(insertTable->isEnabled()); });
    PopupMenu2 = EditorActions->tableMenu();
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    tbTable->setMenu(PopupMenu2);
    tbTable->setPopupMode(QToolButton::InstantPopup);
    ToolBar4->addWidget(tbTable);
    // The bars wrap to further rows where the pane is too narrow for them side by side.
    auto* bars = new QWidget(pnlEditor);
    bars->setObjectName(QStringLiteral("EditorBars"));
    auto* barsLayout = new FlowLayout(bars);
    for (QToolBar* b : {ToolBar2, ToolBar3, ToolBar4}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        barsLayout->addWidget(b);
    }
    // The menu and tool-bar items that stand for the editor's actions.
    const std::pair<const char*, A::Id> stock[] = {
        {"rvActionSaveAs1", A::SaveAs},         {"rvActionSaveAs2", A::SaveAs},
        {"rvActionPrint1", A::Print},           {"rvActionQuickPrint1", A::QuickPrint},
        {"rvActionPrintPreview1", A::PrintPreview}, {"rvActionInsertFile1", A::InsertFile},
        {"rvActionInsertPicture1", A::InsertPicture}, {"rvActionInsertSymbol1", A::InsertSymbol},
        {"rvActionInsertText1", A::InsertText},   {"rvActionInsertTable1", A::InsertTable},
    };
    for (const auto& [name, stockId] : stock) {
        QAction* own = findChild<QAction*>(QLatin1String(name));
        QAction* editorAction = EditorActions->action(stockId);
        if (!own || !editorAction || own == editorAction)
            continue;
        connect(own, &QAction::triggered, editorAction,
            [editorAction] { core::runGuarded([&] { editorAction->trigger(); }); });
        own->setEnabled(editorAction->isEnabled());
        if (own->icon().isNull())
            own->setIcon(editorAction->icon());
        connect(
            editorAction, &QAction::changed, own, [own, editorAction] { own->setEnabled(editorAction->isEnabled()); });
    }
    LinkView = new QListWidget(pnlEditor);
    LinkView->setObjectName(QStringLiteral("LinkView"));
    LinkView->setViewMode(QListView::ListMode);
    LinkView->setFlow(QListView::LeftToRight);
    LinkView->setWrapping(true);
    LinkView->setSortingEnabled(true);
    LinkView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LinkView->setMouseTracking(true); // hot tracking
    LinkView->setMaximumHeight(72);
    // A note too large for the editor is shown in the plain view in its place, with a line saying why.
    m_noteMessage = new QLabel(pnlEditor);
    m_noteMessage->setObjectName(QStringLiteral("NoteMessage"));
    m_noteMessage->setWordWrap(true);
    m_noteMessage->setFrameShape(QFrame::StyledPanel);
    m_noteMessage->setMargin(4);
    m_noteMessage->hide();
    m_plainView = new PlainNoteView(pnlEditor);
    m_plainView->hide();
    m_noteLoader = new NoteLoader(this);
    connect(m_noteLoader, &NoteLoader::finished, this, [this] { core::runGuarded([this] { noteLoaded(); }); });
    connect(m_noteLoader, &NoteLoader::progress, m_noteMessage, [this](int percent) {
        m_noteMessage->setText(QStringLiteral("Opening the note: %1%").arg(percent));
    });
    connect(Editor, &WorkspaceEditor::cleared, this, [this] { noteViewCleared(); });
    auto* linksLabel = new QLabel(QStringLiteral("Links:"), pnlEditor);
    linksLabel->setObjectName(QStringLiteral("lblLinks"));
    linksLabel->setBuddy(LinkView);
    // The ruler stands right above the text it measures; the tags grid later goes beside the two.
    EditorPane = new QWidget(pnlEditor);
    EditorPane->setObjectName(QStringLiteral("EditorPane"));
    auto* paneLayout = new QVBoxLayout(EditorPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    RVRuler1 = new rtf::RulerWidget(Editor, EditorPane);
    RVRuler1->setObjectName(QStringLiteral("RVRuler1"));
    paneLayout->addWidget(RVRuler1);
    paneLayout->addWidget(Editor, 1);
    paneLayout->addWidget(m_plainView, 1);
    pnlEditorLayout->addWidget(bars);
    pnlEditorLayout->addWidget(m_noteMessage);
    pnlEditorLayout->addWidget(EditorPane, 1);
    pnlEditorLayout->addWidget(linksLabel);
    pnlEditorLayout->addWidget(LinkView);

    connect(Editor, &WorkspaceEditor::exited, this, [this] {
        if (!m_finalClose)
            core::runGuarded([this] { EditorExit(); });
    });
    connect(Editor, &QTextEdit::currentCharFormatChanged, this,
            [this](const QTextCharFormat&) { core::runGuarded([this] { EditorCurTextStyleChanged(); }); });
    connect(LinkView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem*) { core::runGuarded([this] { LinkViewClick(); }); });
    connect(cmbFont, &QComboBox::activated, this, [this](int) { core::runGuarded([this] { cmbFontClick(); }); });
    connect(
        cmbFont->lineEdit(), &QLineEdit::returnPressed, this, [this] { core::runGuarded([this] { cmbFontClick(); }); });
    connect(cmbFontSize, &QComboBox::activated, this,
            [this](int) { core::runGuarded([this] { cmbFontSizeClick(); }); });
    connect(cmbFontSize->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { core::runGuarded([this] { cmbFontSizeClick(); }); });
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { core::runGuarded([this] { PopupMenu2Popup(); }); });
    connect(NotebooksPopup, &QMenu::aboutToShow, this,
            [this] { core::runGuarded([this] { NotebooksPopupPopup(); }); });

    createNoteTree();
    EditorCurTextStyleChanged();
}

bool MainWindow::writeBoundNote()
{
    if (CloseWithoutSaving || !m_binding.isWritable() || !Editor || !Editor->document()->isModified())
        return false;
    if (!NoteBook)
        return false;
    // The note's file gets the RTF, or for a locked note only its enciphered bytes; what could not be
    // written is kept for the next save, and the note shows it when opened again.
    const core::Result<bool> written = m_binding.kind() == EditorBinding::Kind::Plain
        ? m_noteBodies.write(*NoteBook, m_binding.noteId(), m_binding.filePath(), Editor->rtf())
        : m_noteBodies.writeLocked(*NoteBook, m_binding.noteId(), m_binding.filePath(), Editor->rtf(),
                                   m_binding.password());
    if (!written) {
        reportNotSaved(written.error().message);
        return false;
    }
    if (written.value())
        Editor->document()->setModified(false);
    return written.value();
}

void MainWindow::writeUnsavedNotes()
{
    for (const core::Failure& failure : m_noteBodies.writeKept(NoteBook.get(), CloseWithoutSaving))
        reportNotSaved(failure.message);
}

void MainWindow::releaseEditor()
{
    if (m_binding.isWritable())
        writeBoundNote();
    m_binding.clear();
}

void MainWindow::TreeChanging()
{
    if (!m_binding.isBound())
        return;
    const QString id = m_binding.noteId();
    const EditorBinding::Kind kind = m_binding.kind();
    const bool plainNote = m_binding.isPlainNote();
    writeBoundNote();
    if (plainNote)
        StoreNoteTags(id);
    m_binding.clear();
    Editor->clearDocument();
    if (kind != EditorBinding::Kind::Plain)
        Editor->setReadOnly(true);
}

void MainWindow::EditorExit()
{
    if (CloseWithoutSaving || !(m_binding.isWritable() || m_binding.isPlainNote()))
        return;
    const QString id = m_binding.noteId();
    if (writeBoundNote())
        PushRecentNote(id);
    MainWindow::runStep(QStringLiteral("Tags"), [&] { StoreNoteTags(id); });
}

void MainWindow::TreeClick()
{
    if (!Editor)
        return;
    // Whatever the editor held goes back to its own note first.
    releaseEditor();
    Editor->clearDocument();
    const QString id = selectedNoteId();
    if (id.isEmpty() || !NoteBook)
        return;
    const QString path = NoteBook->GetFilePath(id);
    if (path.isEmpty())
        return;

    if (NoteBook->IsNodeLocked(id)) {
        Editor->showText(kProtectedText);
        m_binding.bind(EditorBinding::Kind::LockedClosed, id, path);
        // Nothing of the note shown before stays in the links panel and the tags grid.
        LinkView->clear();
        ShowNoteTags(QString());
        Editor->setReadOnly(true);
        if (m_loadingNotebook)
            return;
        QString password;
        if (!AskPassword(password))
            return;
        // The prompt let events through: the selection may have moved on meanwhile.
        if (selectedNoteId() != id || m_binding.noteId() != id)
            return;
        if (!core::notebook::NoteBodies::opens(*NoteBook, id, password)) {
            QMessageBox::warning(this, QStringLiteral("Vardelle"), QStringLiteral("Invalid password!"));
            return;
        }
        // Its last write failed: the content kept in memory is the note, still to be written.
        const bool unsaved = m_noteBodies.isUnsaved(path);
        if (m_noteBodies.size(path) > NoteLoader::kBackgroundBytes) {
            // Deciphered and read in the background: the window goes on answering, and nothing is
            // written to the note meanwhile.
            m_binding.bind(EditorBinding::Kind::OpeningLocked, id, path, password);
            m_noteMessage->setText(QStringLiteral("Opening the note..."));
            m_noteMessage->show();
            m_noteLoader->start(
                [read = m_noteBodies.lockedReader(*NoteBook, path, password)](QByteArray& rtf, QString& error) {
                    core::Result<QByteArray> deciphered = read();
                    if (!deciphered) {
                        error = deciphered.error().message;
                        return false;
                    }
                    rtf = std::move(deciphered.value());
                    return true;
                },
                Editor->document()->defaultFont());
            FillLinkView();
            ShowNoteTags(id);
            return;
        }
        core::Result<QByteArray> deciphered = m_noteBodies.readLocked(*NoteBook, path, password);
        if (!deciphered) {
            core::writeLog(deciphered.error().detail);
            return; // stays closed: nothing is written over a file that could not be read
        }
        QByteArray rtf = std::move(deciphered.value());
        Editor->clearDocument();
        QString error;
        if (!rtf.isEmpty() && !Editor->loadRtf(rtf, &error) && !NoteLoader::looksLikeRtf(rtf))
            core::writeLog(
                QStringLiteral("The locked note ") + id + QStringLiteral(" did not decipher to RTF: ") + error);
        core::crypto::secureZero(rtf);
        if (unsaved)
            Editor->document()->setModified(true);
        m_binding.bind(EditorBinding::Kind::LockedOpen, id, path, password);
        Editor->setReadOnly(false);
        FillLinkView();
        ShowNoteTags(id);
        return;
    }

    if (m_noteBodies.isUnsaved(path)) {
        // Its last write failed: the content kept in memory is the note, still to be written.
        Editor->setReadOnly(false);
        QString error;
        Editor->loadRtf(m_noteBodies.kept(path), &error);
        Editor->document()->setModified(true);
        PushRecentNote(id);
        bindEditor(EditorBinding::Kind::Plain, id, path);
    } else if (QFileInfo(path).isFile()) {
        openNoteFile(EditorBinding::Kind::Plain, id, path);
    } else {
        bindEditor(EditorBinding::Kind::Plain, id, path); // a note without a file yet: it starts empty
    }
    FillLinkView();
    ShowNoteTags(id);
}

void MainWindow::openNoteFile(EditorBinding::Kind kind, const QString& noteId, const QString& filePath)
{
    const QFont font = Editor->document()->defaultFont();
    if (QFileInfo(filePath).size() > NoteLoader::kBackgroundBytes) {
        // Read in the background: the window goes on answering, and nothing is written to the note meanwhile.
        bindEditor(kind == EditorBinding::Kind::Plain ? EditorBinding::Kind::Opening : kind, noteId, filePath);
        m_noteMessage->setText(QStringLiteral("Opening the note..."));
        m_noteMessage->show();
        m_noteLoader->start(filePath, font);
        return;
    }
    NoteLoadResult result;
    const core::Result<QByteArray> bytes = core::notebook::NoteBodies::readFile(filePath);
    if (bytes)
        result = NoteLoader::read(bytes.value(), font);
    else
        result.error = bytes.error().message;
    showLoadedNote(kind, noteId, filePath, std::move(result));
}

void MainWindow::noteLoaded()
{
    NoteLoadResult result = m_noteLoader->take();
    const EditorBinding::Kind kind = m_binding.kind();
    if (kind != EditorBinding::Kind::Opening && kind != EditorBinding::Kind::RecycleView
        && kind != EditorBinding::Kind::OpeningLocked)
        return;
    m_noteMessage->hide();
    // Copies: showing the note binds the editor anew.
    const QString noteId = m_binding.noteId();
    const QString filePath = m_binding.filePath();
    if (kind == EditorBinding::Kind::OpeningLocked) {
        if (!result.fileRead) {
            // Stays closed: nothing is written over a note that could not be deciphered.
            core::writeLog(filePath + QStringLiteral(": ") + result.error);
            m_binding.bind(EditorBinding::Kind::LockedClosed, noteId, filePath);
            return;
        }
        QString password(m_binding.password().constData(), m_binding.password().size());
        showLoadedNote(EditorBinding::Kind::LockedOpen, noteId, filePath, std::move(result), password);
        std::fill(password.begin(), password.end(), QChar(u'\0'));
        // Its last write failed: what is shown is still to be written.
        if (m_binding.kind() == EditorBinding::Kind::LockedOpen && m_noteBodies.isUnsaved(filePath))
            Editor->document()->setModified(true);
        return;
    }
    showLoadedNote(kind == EditorBinding::Kind::Opening ? EditorBinding::Kind::Plain : kind, noteId, filePath,
                   std::move(result));
}

void MainWindow::showLoadedNote(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
                              NoteLoadResult&& result, const QString& password)
{
    const bool plain = kind == EditorBinding::Kind::Plain;
    if (!result.fileRead || !result.rtf) {
        // Not RTF, or not readable: shown as far as it could be read, and never written over.
        core::writeLog(filePath + QStringLiteral(": ") + result.error);
        if (plain)
            kind = EditorBinding::Kind::Unreadable;
    } else if (!result.error.isEmpty() && !plain) {
        core::writeLog(filePath + QStringLiteral(": ") + result.error);
    }
    if (plain && result.fileRead)
        PushRecentNote(noteId);
    if (result.plain) {
        // Too large for the editor: plain text, read-only; the file stays as it is (a locked note's
        // too: closed to the editor, never written).
        EditorBinding::Kind shown = kind;
        if (plain)
            shown = EditorBinding::Kind::PlainView;
        else if (kind == EditorBinding::Kind::LockedOpen)
            shown = EditorBinding::Kind::LockedClosed;
        bindEditor(shown, noteId, filePath);
        m_plainView->setText(std::move(result.plain));
        m_plainView->show();
        Editor->hide();
        m_noteMessage->setText(QStringLiteral(
            "This note is too large for the editor: it is shown here as plain text, read-only, and its file "
            "is kept as it is."));
        m_noteMessage->show();
        return;
    }
    if (result.document)
        Editor->showDocument(std::move(result.document));
    bindEditor(kind, noteId, filePath, password);
}

void MainWindow::noteViewCleared()
{
    // Whatever was being read or shown for the note before is dropped.
    if (m_noteLoader)
        m_noteLoader->cancel();
    if (m_plainView) {
        m_plainView->clear();
        m_plainView->hide();
    }
    if (m_noteMessage)
        m_noteMessage->hide();
    if (Editor)
        Editor->show();
}

void MainWindow::bindOpenLockedNote(const QString& noteId, const QString& password)
{
    if (!NoteBook)
        return;
    m_binding.bind(EditorBinding::Kind::LockedOpen, noteId, NoteBook->GetFilePath(noteId), password);
    Editor->setReadOnly(false);
}

void MainWindow::bindEditor(
    EditorBinding::Kind kind, const QString& noteId, const QString& filePath, const QString& password)
{
    m_binding.bind(kind, noteId, filePath, password);
    Editor->setReadOnly(!m_binding.isWritable());
}

QList<QIcon> MainWindow::noteTreeImages()
{
    QList<QIcon> images;
    images << icons::get(QStringLiteral("folder"))          // a note with children
           << icons::get(QStringLiteral("folder-open"))     // the same, selected
           << icons::get(QStringLiteral("text-x-generic"))  // a note without children
           << icons::get(QStringLiteral("view-pim-notes"))  // the notebook
           << icons::get(QStringLiteral("object-locked"));  // locked: a padlock
    return images;
}

void MainWindow::insertIntoEditor(const QString& text)
{
    // Only a note whose content goes back to its file takes the text.
    if (!Editor || !m_binding.isWritable())
        return;
    Editor->insertText(text);
    Editor->setFocus();
}

void MainWindow::rebuildingTree(const std::function<void()>& change)
{
    releaseEditor();
    if (Editor)
        Editor->clearDocument();
    HoldFlag hold(m_treeEventsHeld);
    change();
}

void MainWindow::FillLinkView()
{
    LinkView->clear();
    const QString id = selectedNoteId();
    const TNote* note = (NoteBook && !id.isEmpty()) ? NoteBook->GetNoteByID(id) : nullptr;
    if (!note)
        return;
    for (int i = 0; i < note->LinkCollection.Count(); ++i) {
        const TLink* link = note->LinkCollection.at(i);
        auto* item = new QListWidgetItem(link->Comment);
        item->setData(Qt::UserRole, QVariant::fromValue(TNode{link->ChildId, link->ParentId}));
        LinkView->addItem(item);
    }
}

void MainWindow::LinkViewClick()
{
    QListWidgetItem* item = LinkView->currentItem();
    if (!item || !NoteBook || !item->data(Qt::UserRole).canConvert<TNode>())
        return;
    NoteBook->GoToNote(item->data(Qt::UserRole).value<TNode>().ID);
}

void MainWindow::EditorCurTextStyleChanged()
{
    HoldFlag updating(m_updatingFontCombos);
    const QTextCharFormat format = Editor->currentCharFormat();
    const QFont font = format.font();
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? font.family() : families.first();
    cmbFont->setEditText(family);
    const int index = cmbFont->findText(family, Qt::MatchFixedString);
    if (index >= 0)
        cmbFont->setCurrentIndex(index);
    cmbFontClick();
    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
    cmbFontSize->setEditText(QString::number(qRound(size)));
}

void MainWindow::cmbFontClick()
{
    const QString name = cmbFont->currentText();
    {
        HoldFlag updating(m_updatingFontCombos);
        QList<int> sizes = QFontDatabase::pointSizes(name);
        if (sizes.isEmpty())
            sizes = QFontDatabase::standardSizes();
        const QString text = cmbFontSize->currentText();
        cmbFontSize->clear();
        for (int s : sizes)
            cmbFontSize->addItem(QString::number(s));
        cmbFontSize->setEditText(text);
    }
    if (m_updatingFontCombos)
        return;
    if (cmbFont->findText(name, Qt::MatchExactly) < 0) {
        QApplication::beep();
    } else {
        Editor->applyFontFamily(name);
    }
    PageControl1->setCurrentIndex(0);
    Editor->setFocus();
}

void MainWindow::cmbFontSizeClick()
{
    if (m_updatingFontCombos)
        return;
    bool ok = false;
    const int size = cmbFontSize->currentText().trimmed().toInt(&ok);
    if (!ok || size <= 0) {
        QApplication::beep();
    } else {
        Editor->applyFontSize(size);
    }
    PageControl1->setCurrentIndex(0);
    Editor->setFocus();
}

void MainWindow::PopupMenu2Popup()
{
    // The drop-down is the editor's table-size chooser; a read-only note takes no table.
    if (Editor->isReadOnly())
        QTimer::singleShot(0, PopupMenu2, &QMenu::close);
}
