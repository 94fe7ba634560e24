// The editor side of the notes workspace: the note editor with its ruler, formatting tool bars and font
// boxes, the plain view of notes too large for it, the links panel and the tags grid; and which note the
// editor holds, read from and written back to the note's file (plainly or enciphered).
#pragma once

#include "app/EditorBinding.h"
#include "app/WorkspaceSources.h"
#include "core/notebook/NoteBodies.h"

#include <QWidget>

class LinksPanel;
class NoteLoader;
class PlainNoteView;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TagsPanel;
class WorkspaceEditor;
struct NoteLoadResult;
namespace rtf {
class EditorActions;
class RulerWidget;
} // namespace rtf

class EditorPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorPanel(WorkspaceSources sources, QWidget* parent = nullptr);
    ~EditorPanel() override;

    // The note editor (scripts see it as "Editor") and its stock actions, which menus mirror.
    WorkspaceEditor* editor() const { return m_editor; }
    rtf::EditorActions* actions() const { return m_actions; }

    // ----- the note the editor holds
    const EditorBinding& binding() const { return m_binding; }
    // The notes' contents as read and written, with what could not be written kept for the next save.
    core::notebook::NoteBodies& noteBodies() { return m_noteBodies; }
    // Shows the note of the open notebook: a locked one asks for its password when 'mayAsk' is set
    // (else it stays closed), a large one is read in the background, one too large for the editor goes
    // to the plain view. Its links and tags are shown beside it.
    void showNote(const QString& noteId, bool mayAsk);
    // Writes the note being left with its tags and empties the editor (another note is about to be shown).
    void leaveNote();
    // Writes the note the editor holds (when it may be written) and drops the binding.
    void release();
    // release(), and the editor emptied.
    void closeNote();
    // Drops the binding without writing; the editor keeps what it shows.
    void unbind() { m_binding.clear(); }
    // Writes the open note and its tags (the editor was left, the program ends, the autosave).
    void storeNote();
    // Writes the editor's content to the bound note when it may and has changed; true when written.
    bool writeBoundNote();
    // Writes the kept content of notes whose write failed; drops what belongs to no note any more.
    void writeUnsavedNotes();
    // Binds the editor to a note whose content it shows now (a recycled note as RecycleView, never written).
    void bind(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
              const QString& password = QString());
    // Binds the editor to a locked note whose content it shows, open with its password.
    void bindOpenLocked(const QString& noteId, const QString& password);
    // Shows a plain note's file (or a recycled note's) in the editor, or in the plain view when it is too
    // large for the editor; a large file is read in the background meanwhile ("Opening").
    void openNoteFile(EditorBinding::Kind kind, const QString& noteId, const QString& filePath);
    // Drops a note still being read (the program ends without waiting for it).
    void cancelReading();
    // Inserts text at the caret of a note whose content goes back to its file, and focuses the editor.
    void insertText(const QString& text);
    // The "Enter Password" prompt: true and the typed text on OK.
    bool askPassword(QString& password);
    // Follows a hyperlink of the note text: a note of the notebook opens, other targets go to the desktop.
    void followHyperlink(const QString& target);

    // ----- the font boxes
    // Shows the font of the text at the caret in the boxes.
    void showCaretFont();
    // Applies the family in the font box (a beep for a family that is not there).
    void applyFontFamily();
    // Applies the size in the size box (a beep for a size that is no number).
    void applyFontSize();

    // ----- the links panel and the tags grid
    void showLinks();
    void clearLinks();
    void addLinks();
    void deleteSelectedLink();
    void followSelectedLink();
    void showTags(const QString& noteId);
    void storeTags(const QString& noteId);
    void storeSelectedNoteTags();
    void editTags();

signals:
    // A plain note was read into the editor or written from it: it goes to the recent notes.
    void noteOpened(const QString& noteId);
    // A note's file could not be written (the text names it and why).
    void notSaved(const QString& text);
    // The window is asked to select that note in the tree and open it (a link was followed).
    void noteRequested(const QString& noteId);
    // The links or the tags of a note changed: the notebook's index is to be written.
    void linksChanged();
    void tagsChanged();
    // A font box was used: the notes page is to be shown, the editor has the focus.
    void editingResumed();

private:
    void createToolBars();
    void showLockedNote(const QString& noteId, const QString& filePath, bool mayAsk);
    // 'password' only for a locked note, shown as LockedOpen.
    void showLoadedNote(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
                        NoteLoadResult&& result, const QString& password = QString());
    void noteLoaded();
    void noteViewCleared();
    void showOpening();

    WorkspaceSources m_sources;
    WorkspaceEditor* m_editor = nullptr;           // "Editor"
    rtf::EditorActions* m_actions = nullptr;
    rtf::RulerWidget* m_ruler = nullptr;           // "RVRuler1", right above the editor
    QFontComboBox* m_fontBox = nullptr;            // "cmbFont"
    QComboBox* m_sizeBox = nullptr;                // "cmbFontSize"
    QToolButton* m_tableButton = nullptr;          // "tbTable"
    QMenu* m_tableMenu = nullptr;                  // "PopupMenu2": the table-size chooser
    QLabel* m_noteMessage = nullptr;               // above the editor: still being read, or in the plain view
    PlainNoteView* m_plainView = nullptr;          // a note too large for the editor, in place of it
    NoteLoader* m_noteLoader = nullptr;            // reads large note files in the background
    LinksPanel* m_links = nullptr;
    TagsPanel* m_tags = nullptr;
    EditorBinding m_binding;                       // the note the editor holds
    core::notebook::NoteBodies m_noteBodies;
    bool m_updatingFontBoxes = false;
};
