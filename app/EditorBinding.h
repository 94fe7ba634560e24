// Which note the note editor holds, and whether its content may be written back there.
#pragma once

#include <QString>

class EditorBinding {
public:
    enum class Kind {
        None,         // the editor holds no note
        Plain,        // a plain note: written as RTF
        LockedOpen,   // a locked note opened with its password: written enciphered with it
        LockedClosed, // a locked note whose content is not in the editor: never written
        RecycleView,  // a note of the recycle bin, shown read-only: never written
        Unreadable,   // a note whose file is not RTF, shown read-only so that it is not overwritten
        Opening,      // a plain note whose file is still being read: never written
        PlainView,    // a plain note too large for the editor, shown as plain text in the plain view: never written
        OpeningLocked, // a locked note (password given) still being deciphered and read: never written
    };

    EditorBinding() = default;
    EditorBinding(const EditorBinding&) = delete;
    EditorBinding& operator=(const EditorBinding&) = delete;
    ~EditorBinding() { clear(); }

    // Binds the editor to a note whose content file is 'filePath' ('password' only for LockedOpen and
    // OpeningLocked).
    void bind(Kind kind, const QString& noteId, const QString& filePath, const QString& password = QString());
    // Drops the binding; the password's characters are overwritten.
    void clear();

    Kind kind() const { return m_kind; }
    bool isBound() const { return m_kind != Kind::None; }
    // True when the editor's content goes back to the note.
    bool isWritable() const { return m_kind == Kind::Plain || m_kind == Kind::LockedOpen; }
    bool isLocked() const
    {
        return m_kind == Kind::LockedOpen || m_kind == Kind::LockedClosed || m_kind == Kind::OpeningLocked;
    }
    // True for a plain note of the notebook whatever the editor shows of it: its tags are edited beside it.
    bool isPlainNote() const { return m_kind == Kind::Plain || m_kind == Kind::Opening || m_kind == Kind::PlainView; }
    const QString& noteId() const { return m_noteId; }
    const QString& filePath() const { return m_filePath; }
    const QString& password() const { return m_password; }

private:
    Kind m_kind = Kind::None;
    QString m_noteId;
    QString m_filePath;
    QString m_password;
};
