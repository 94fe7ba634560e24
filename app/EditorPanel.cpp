// The editor side of the notes workspace: its widgets, and reading and writing the note it holds.
#include "app/EditorPanel.h"

#include "app/FlowLayout.h"
#include "app/HyperlinkTarget.h"
#include "app/LinksPanel.h"
#include "app/NoteLoader.h"
#include "app/PlainNoteView.h"
#include "app/TagsPanel.h"
#include "app/WorkspaceEditor.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/crypto/SecureWipe.h"
#include "core/notebook/TNoteBook.h"
#include "platform/rtf/EditorActions.h"
#include "platform/rtf/RulerWidget.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kProtectedText =
    QStringLiteral("This record protected by password. You should enter password to access record.");

// The note of the open notebook a hyperlink's target names: its identifier, or the path (or
// file address) of its content file in the notebook's folder.
QString noteOfLinkTarget(const TNoteBook* noteBook, const QString& target)
{
    if (!noteBook || target.isEmpty())
        return QString();
    if (noteBook->Find(target) >= 0)
        return target;
    QString path;
    const QUrl url(target, QUrl::TolerantMode);
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (QDir::isAbsolutePath(target))
        path = target;
    else
        return QString();
    const QFileInfo info(path);
    if (info.suffix() != QLatin1String("note"))
        return QString();
    const QString id = info.completeBaseName();
    if (noteBook->Find(id) < 0)
        return QString();
    const QString own = noteBook->GetFilePath(id);
    if (own.isEmpty() || QDir::cleanPath(QFileInfo(own).absoluteFilePath()) != QDir::cleanPath(info.absoluteFilePath()))
        return QString();
    return id;
}

} // namespace

EditorPanel::EditorPanel(WorkspaceSources sources, QWidget* parent) : QWidget(parent), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("pnlEditor"));
    m_editor = new WorkspaceEditor(this);
    m_editor->setReadOnly(true);
    m_actions = new rtf::EditorActions(m_editor, this);
    auto* bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("EditorBars"));
    createToolBars();
    // The bars wrap to further rows where the pane is too narrow for them side by side.
    auto* barsLayout = new FlowLayout(bars);
    for (const char* name : {"ToolBar2", "ToolBar3", "ToolBar4"}) {
        auto* bar = findChild<QToolBar*>(QLatin1String(name));
        bar->setParent(bars);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        barsLayout->addWidget(bar);
    }

    // A note too large for the editor is shown in the plain view in its place, with a line saying why.
    m_noteMessage = new QLabel(this);
    m_noteMessage->setObjectName(QStringLiteral("NoteMessage"));
    m_noteMessage->setWordWrap(true);
    m_noteMessage->setFrameShape(QFrame::StyledPanel);
    m_noteMessage->setMargin(4);
    m_noteMessage->hide();
    m_plainView = new PlainNoteView(this);
    m_plainView->hide();
    m_noteLoader = new NoteLoader(this);
    connect(m_noteLoader, &NoteLoader::finished, this, [this] { noteLoaded(); });
    connect(m_noteLoader, &NoteLoader::progress, m_noteMessage, [this](int percent) {
        m_noteMessage->setText(QStringLiteral("Opening the note: %1%").arg(percent));
    });
    connect(m_editor, &WorkspaceEditor::cleared, this, [this] { noteViewCleared(); });

    // The ruler stands right above the text it measures; the tags grid stands beside the two, parted
    // by a splitter; the links panel goes below.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("EditorSplitter"));
    split->setChildrenCollapsible(false);
    auto* pane = new QWidget(split);
    pane->setObjectName(QStringLiteral("EditorPane"));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    m_ruler = new rtf::RulerWidget(m_editor, pane);
    m_ruler->setObjectName(QStringLiteral("RVRuler1"));
    paneLayout->addWidget(m_ruler);
    paneLayout->addWidget(m_editor, 1);
    paneLayout->addWidget(m_plainView, 1);
    m_tags = new TagsPanel(m_sources, split);
    split->addWidget(pane);
    split->addWidget(m_tags);
    split->setStretchFactor(0, 1);
    split->setSizes({600, 180});
    m_links = new LinksPanel(m_sources, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bars);
    layout->addWidget(m_noteMessage);
    layout->addWidget(split, 1);
    layout->addWidget(m_links);

    connect(m_links, &LinksPanel::noteRequested, this, &EditorPanel::noteRequested);
    connect(m_links, &LinksPanel::indexChanged, this, &EditorPanel::linksChanged);
    connect(m_tags, &TagsPanel::indexChanged, this, &EditorPanel::tagsChanged);
    connect(m_editor, &WorkspaceEditor::exited, this, [this] {
        if (!m_sources.ended())
            storeNote();
    });
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat&) { showCaretFont(); });
    // The link is followed once the click is over: opening a note replaces the editor's content.
    m_editor->setLinkHandler([this](const QString& target) {
        QTimer::singleShot(0, this, [this, target] {
            if (!m_sources.ended())
                followHyperlink(target);
        });
    });
    showCaretFont();
}

EditorPanel::~EditorPanel()
{
    // The editor may lose the focus while the children go: it must not call back into what is gone.
    disconnect(m_editor, nullptr, this, nullptr);
}

// ----- the note the editor holds

bool EditorPanel::writeBoundNote()
{
    TNoteBook* noteBook = m_sources.noteBook();
    if (CloseWithoutSaving || !m_binding.isWritable() || !m_editor->document()->isModified() || !noteBook)
        return false;
    // The note's file gets the RTF, or for a locked note only its enciphered bytes; what could not be
    // written is kept for the next save, and the note shows it when opened again.
    const core::Result<bool> written = m_binding.kind() == EditorBinding::Kind::Plain
        ? m_noteBodies.write(*noteBook, m_binding.noteId(), m_binding.filePath(), m_editor->rtf())
        : m_noteBodies.writeLocked(*noteBook, m_binding.noteId(), m_binding.filePath(), m_editor->rtf(),
                                   m_binding.password());
    if (!written) {
        emit notSaved(written.error().message);
        return false;
    }
    if (written.value())
        m_editor->document()->setModified(false);
    return written.value();
}

void EditorPanel::writeUnsavedNotes()
{
    for (const core::Failure& failure : m_noteBodies.writeKept(m_sources.noteBook(), CloseWithoutSaving))
        emit notSaved(failure.message);
}

void EditorPanel::release()
{
    if (m_binding.isWritable())
        writeBoundNote();
    m_binding.clear();
}

void EditorPanel::closeNote()
{
    release();
    m_editor->clearDocument();
}

void EditorPanel::leaveNote()
{
    if (!m_binding.isBound())
        return;
    const QString id = m_binding.noteId();
    const EditorBinding::Kind kind = m_binding.kind();
    const bool plainNote = m_binding.isPlainNote();
    writeBoundNote();
    if (plainNote)
        m_tags->storeTags(id);
    m_binding.clear();
    m_editor->clearDocument();
    if (kind != EditorBinding::Kind::Plain)
        m_editor->setReadOnly(true);
}

void EditorPanel::storeNote()
{
    if (CloseWithoutSaving || !(m_binding.isWritable() || m_binding.isPlainNote()))
        return;
    const QString id = m_binding.noteId();
    if (writeBoundNote())
        emit noteOpened(id);
    m_tags->storeTags(id);
}

void EditorPanel::showNote(const QString& noteId, bool mayAsk)
{
    TNoteBook* noteBook = m_sources.noteBook();
    const QString path = noteBook ? noteBook->GetFilePath(noteId) : QString();
    if (path.isEmpty())
        return;
    if (noteBook->IsNodeLocked(noteId)) {
        showLockedNote(noteId, path, mayAsk);
        return;
    }
    if (m_noteBodies.isUnsaved(path)) {
        // Its last write failed: the content kept in memory is the note, still to be written.
        m_editor->setReadOnly(false);
        QString error;
        m_editor->loadRtf(m_noteBodies.kept(path), &error);
        m_editor->document()->setModified(true);
        emit noteOpened(noteId);
        bind(EditorBinding::Kind::Plain, noteId, path);
    } else if (QFileInfo(path).isFile()) {
        openNoteFile(EditorBinding::Kind::Plain, noteId, path);
    } else {
        bind(EditorBinding::Kind::Plain, noteId, path); // a note without a file yet: it starts empty
    }
    m_links->showLinks();
    m_tags->showTags(noteId);
}

void EditorPanel::showLockedNote(const QString& noteId, const QString& path, bool mayAsk)
{
    m_editor->showText(kProtectedText);
    m_binding.bind(EditorBinding::Kind::LockedClosed, noteId, path);
    // Nothing of the note shown before stays in the links panel and the tags grid.
    m_links->clear();
    m_tags->showTags(QString());
    m_editor->setReadOnly(true);
    if (!mayAsk)
        return;
    QString password;
    if (!askPassword(password))
        return;
    // The prompt let events through: the selection may have moved on meanwhile.
    TNoteBook* noteBook = m_sources.noteBook();
    if (!noteBook || m_sources.selectedNote() != noteId || m_binding.noteId() != noteId)
        return;
    if (!core::notebook::NoteBodies::opens(*noteBook, noteId, password)) {
        widgets::Prompts::warning(this, QStringLiteral("Vardelle"), QStringLiteral("Invalid password!"));
        return;
    }
    // Its last write failed: the content kept in memory is the note, still to be written.
    const bool unsaved = m_noteBodies.isUnsaved(path);
    if (m_noteBodies.size(path) > NoteLoader::kBackgroundBytes) {
        // Deciphered and read in the background: the window goes on answering, and nothing is
        // written to the note meanwhile.
        m_binding.bind(EditorBinding::Kind::OpeningLocked, noteId, path, password);
        showOpening();
        m_noteLoader->start(
            [read = m_noteBodies.lockedReader(*noteBook, path, password)](QByteArray& rtf, QString& error) {
                core::Result<QByteArray> deciphered = read();
                if (!deciphered) {
                    error = deciphered.error().message;
                    return false;
                }
                rtf = std::move(deciphered.value());
                return true;
            },
            m_editor->document()->defaultFont());
        m_links->showLinks();
        m_tags->showTags(noteId);
        return;
    }
    core::Result<QByteArray> deciphered = m_noteBodies.readLocked(*noteBook, path, password);
    if (!deciphered) {
        core::writeLog(deciphered.error().detail);
        return; // stays closed: nothing is written over a file that could not be read
    }
    QByteArray rtf = std::move(deciphered.value());
    m_editor->clearDocument();
    QString error;
    if (!rtf.isEmpty() && !m_editor->loadRtf(rtf, &error) && !NoteLoader::looksLikeRtf(rtf))
        core::writeLog(QStringLiteral("The locked note ") + noteId + QStringLiteral(" did not decipher to RTF: ") + error);
    core::crypto::secureZero(rtf);
    if (unsaved)
        m_editor->document()->setModified(true);
    m_binding.bind(EditorBinding::Kind::LockedOpen, noteId, path, password);
    m_editor->setReadOnly(false);
    m_links->showLinks();
    m_tags->showTags(noteId);
}

void EditorPanel::showOpening()
{
    m_noteMessage->setText(QStringLiteral("Opening the note..."));
    m_noteMessage->show();
}

void EditorPanel::openNoteFile(EditorBinding::Kind kind, const QString& noteId, const QString& filePath)
{
    const QFont font = m_editor->document()->defaultFont();
    if (QFileInfo(filePath).size() > NoteLoader::kBackgroundBytes) {
        // Read in the background: the window goes on answering, and nothing is written to the note meanwhile.
        bind(kind == EditorBinding::Kind::Plain ? EditorBinding::Kind::Opening : kind, noteId, filePath);
        showOpening();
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

void EditorPanel::noteLoaded()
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
            m_editor->document()->setModified(true);
        return;
    }
    showLoadedNote(kind == EditorBinding::Kind::Opening ? EditorBinding::Kind::Plain : kind, noteId, filePath,
                   std::move(result));
}

void EditorPanel::showLoadedNote(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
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
        emit noteOpened(noteId);
    if (result.plain) {
        // Too large for the editor: plain text, read-only; the file stays as it is (a locked note's
        // too: closed to the editor, never written).
        EditorBinding::Kind shown = kind;
        if (plain)
            shown = EditorBinding::Kind::PlainView;
        else if (kind == EditorBinding::Kind::LockedOpen)
            shown = EditorBinding::Kind::LockedClosed;
        bind(shown, noteId, filePath);
        m_plainView->setText(std::move(result.plain));
        m_plainView->show();
        m_editor->hide();
        m_noteMessage->setText(QStringLiteral(
            "This note is too large for the editor: it is shown here as plain text, read-only, and its file "
            "is kept as it is."));
        m_noteMessage->show();
        return;
    }
    if (result.document)
        m_editor->showDocument(std::move(result.document));
    bind(kind, noteId, filePath, password);
}

void EditorPanel::noteViewCleared()
{
    // Whatever was being read or shown for the note before is dropped.
    m_noteLoader->cancel();
    m_plainView->clear();
    m_plainView->hide();
    m_noteMessage->hide();
    m_editor->show();
}

void EditorPanel::cancelReading()
{
    m_noteLoader->cancel();
}

void EditorPanel::bindOpenLocked(const QString& noteId, const QString& password)
{
    TNoteBook* noteBook = m_sources.noteBook();
    if (!noteBook)
        return;
    m_binding.bind(EditorBinding::Kind::LockedOpen, noteId, noteBook->GetFilePath(noteId), password);
    m_editor->setReadOnly(false);
}

void EditorPanel::bind(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
                       const QString& password)
{
    m_binding.bind(kind, noteId, filePath, password);
    m_editor->setReadOnly(!m_binding.isWritable());
}

void EditorPanel::insertText(const QString& text)
{
    // Only a note whose content goes back to its file takes the text.
    if (!m_binding.isWritable())
        return;
    m_editor->insertText(text);
    m_editor->setFocus();
}

bool EditorPanel::askPassword(QString& password)
{
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setWindowTitle(QStringLiteral("Enter Password"));
    dialog.setMinimumWidth(320);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("You should enter the password to get access."), &dialog);
    label->setWordWrap(true);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("PasswordEdit"));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(255);
    edit->setText(password);
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    const bool ok = widgets::Prompts::exec(dialog) == QDialog::Accepted;
    if (ok)
        password = edit->text();
    edit->clear();
    return ok;
}

void EditorPanel::followHyperlink(const QString& target)
{
    links::FollowHooks hooks;
    hooks.noteOf = [this](const QString& t) { return noteOfLinkTarget(m_sources.noteBook(), t); };
    hooks.openNote = [this](const QString& id) { emit noteRequested(id); };
    hooks.confirm = [this](const QString& t) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Vardelle"),
                        QStringLiteral("This link may start a program:\n\n%1\n\nOpen it?").arg(t),
                        QMessageBox::Yes | QMessageBox::No, window());
        box.setTextFormat(Qt::PlainText); // the target is shown as it is, never as markup
        box.setDefaultButton(QMessageBox::No);
        return widgets::Prompts::exec(box) == QMessageBox::Yes;
    };
    links::followHyperlink(target, hooks);
}

// ----- the links panel and the tags grid

void EditorPanel::showLinks()
{
    m_links->showLinks();
}

void EditorPanel::clearLinks()
{
    m_links->clear();
}

void EditorPanel::addLinks()
{
    m_links->addLinks();
}

void EditorPanel::deleteSelectedLink()
{
    m_links->deleteSelectedLink();
}

void EditorPanel::followSelectedLink()
{
    m_links->followSelectedLink();
}

void EditorPanel::showTags(const QString& noteId)
{
    m_tags->showTags(noteId);
}

void EditorPanel::storeTags(const QString& noteId)
{
    m_tags->storeTags(noteId);
}

void EditorPanel::storeSelectedNoteTags()
{
    m_tags->storeSelectedNoteTags();
}

void EditorPanel::editTags()
{
    m_tags->editTags();
}
