// The main window's side of the recycle bin: the panel under the note tree, the note tree out of
// sight while the recycled notes show, and a recycled note viewed read-only in the editor, never
// written anywhere.
#include "app/Main.h"
#include "app/NoteTreePane.h"

#include "app/EditorPanel.h"
#include "app/RecyclePanel.h"
#include "app/WorkspaceEditor.h"
#include "core/Log.h"
#include "core/crypto/SecureWipe.h"
#include "widgets/Prompts.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kProtectedText =
    QStringLiteral("This record protected by password. You should enter password to access record.");

} // namespace

void MainWindow::createRecycleArea()
{
    RecyclePanel::Links links;
    links.recycle = [this] { return Recycle.get(); };
    links.noteBook = [this] { return m_noteBookReady ? NoteBook.get() : nullptr; };
    links.isNoteTree = [this](QObject* source) { return m_notePane->isOwnDrag(source); };
    links.selectedNoteId = [this] { return selectedNoteId(); };
    // The editor writes its note first: the file that moves is the note as it was last shown.
    links.changingNotes = [this](const std::function<void()>& change) { rebuildingTree(change); };
    m_recyclePanel = new RecyclePanel(std::move(links), m_treeTab);
    qobject_cast<QVBoxLayout*>(m_treeTab->layout())->addWidget(m_recyclePanel);

    connect(m_recyclePanel, &RecyclePanel::recycledNotesShownChanged, this, [this](bool shown) { m_notePane->setVisible(!shown); });
    // The editor shows the tree's selected note again, whatever the recycle bin left in it (a recycled
    // note, or nothing after a move, a deletion or a click on the bin's root).
    connect(m_recyclePanel, &RecyclePanel::treeNoteWanted, this, [this] {
        if (!editorBinding().isBound() || editorBinding().kind() == EditorBinding::Kind::RecycleView
            || editorBinding().noteId() != selectedNoteId())
            openSelectedNote();
    });
    connect(m_recyclePanel, &RecyclePanel::recycledNoteChosen, this, &MainWindow::showRecycledNote);
    connect(m_recyclePanel, &RecyclePanel::aboutToDeleteRecycled, this, &MainWindow::dropRecycleView);
    connect(m_recyclePanel, &RecyclePanel::restored, this, [this](const QString& id) { openNote(id); });
}

void MainWindow::showRecycledNote(const QString& id)
{
    // Whatever the editor held goes back to its own note first; a recycled note is only viewed.
    releaseEditor();
    editor()->clearDocument();
    editor()->setReadOnly(true);
    if (id.isEmpty() || !Recycle)
        return;
    const QString path = Recycle->GetFilePath(id);
    if (path.isEmpty())
        return;

    if (Recycle->IsNodeLocked(id)) {
        editor()->showText(kProtectedText);
        bindEditor(EditorBinding::Kind::RecycleView, id, path);
        if (m_loadingNotebook)
            return;
        QString password;
        if (!AskPassword(password))
            return;
        // The prompt let events through: the view may have moved on meanwhile.
        if (m_recyclePanel->selectedRecycledId() != id || editorBinding().noteId() != id)
            return;
        if (password.trimmed().isEmpty() || !Recycle->IsPasswordCorrect(id, password)) {
            widgets::Prompts::information(this, QStringLiteral("Vardelle"), QStringLiteral("Invalid password!"));
            return;
        }
        QByteArray rtf;
        if (QFileInfo(path).isFile()) {
            core::Result<QByteArray> read = Recycle->LoadDecrypted(path, password);
            if (!read) {
                core::writeLog(read.error().detail);
                return;
            }
            rtf = std::move(read.value());
        }
        editor()->clearDocument();
        QString error;
        if (!rtf.isEmpty() && !editor()->loadRtf(rtf, &error))
            core::writeLog(QStringLiteral("The recycled note ") + id + QStringLiteral(": ") + error);
        core::crypto::secureZero(rtf);
        bindEditor(EditorBinding::Kind::RecycleView, id, path);
        ShowNoteTags(id);
        return;
    }

    if (QFileInfo(path).isFile())
        openNoteFile(EditorBinding::Kind::RecycleView, id, path);
    else
        bindEditor(EditorBinding::Kind::RecycleView, id, path);
    ShowNoteTags(id);
}

// The view of a recycled note that is about to go is dropped first.
void MainWindow::dropRecycleView()
{
    if (editorBinding().kind() != EditorBinding::Kind::RecycleView)
        return;
    m_editorPanel->unbind();
    editor()->clearDocument();
    editor()->setReadOnly(true);
}
