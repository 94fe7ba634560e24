// Notes' bodies: reading and writing a note's file plainly, or for a locked note enciphered with its
// password. When a write fails, the bytes the file should have got are kept here and stand for the
// file (in every reading and in the next write) until a write of them succeeds, so that no edit is lost
// to a full disk.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TNoteBook;

namespace core::notebook {

class NoteBodies {
public:
    // True when the last write of the body at 'path' failed and its bytes are kept here.
    bool isUnsaved(const QString& path) const { return m_kept.contains(path); }
    // The kept bytes of that failed write (for a locked note enciphered, as its file would hold them).
    QByteArray kept(const QString& path) const { return m_kept.value(path); }
    // The size of the body as it stands: the kept bytes', else the file's (0 without a file).
    qint64 size(const QString& path) const;

    // The file's bytes as stored (a plain note's RTF); the failure's message is the system's reason.
    static Result<QByteArray> readFile(const QString& path);

    // True when the password opens the locked note: not blank, and the note's own.
    static bool opens(TNoteBook& notebook, const QString& noteId, const QString& password);
    // A locked note's RTF deciphered with its password: from the kept bytes, else from its file; empty
    // when it has neither. The failure (a file that cannot be read, a password that is not the note's)
    // carries the reason, for the log.
    Result<QByteArray> readLocked(TNoteBook& notebook, const QString& path, const QString& password) const;
    // The same reading, made now and run later in another thread: the kept bytes and the cipher's
    // settings are taken now; the file is read and deciphered by a cipher of its own when called (the
    // notebook's is keyed for each call on the thread it belongs to). The password is not checked again.
    std::function<Result<QByteArray>()> lockedReader(const TNoteBook& notebook, const QString& path,
                                                     const QString& password) const;

    // Writes the RTF to the note's body: as it is, or enciphered with 'password' (a locked note). The
    // value is false when nothing was written because the body has no place any more: the note is not
    // in the notebook at that file, or the program's folder or the note's folder is gone. A failure says
    // what to tell the user; when the file could not be written its bytes are kept (see above).
    Result<bool> write(TNoteBook& notebook, const QString& noteId, const QString& path, const QByteArray& rtf);
    Result<bool> writeLocked(TNoteBook& notebook, const QString& noteId, const QString& path, QByteArray rtf,
                             const QString& password);

    // Writes every kept body to its file. Those of a note no longer in the notebook at that file, all
    // of them without a notebook or when 'drop' is set, are forgotten unwritten: the note never gets its
    // file back. Gives the failures of the writes; their bytes stay kept.
    QList<Failure> writeKept(TNoteBook* notebook, bool drop);

private:
    // 'content' gives the bytes the file gets ('noneWhenEmpty': no bytes, nothing to write).
    Result<bool> writeContent(TNoteBook& notebook, const QString& noteId, const QString& path,
                              const std::function<Result<QByteArray>()>& content, bool noneWhenEmpty);

    QHash<QString, QByteArray> m_kept; // by file path
};

} // namespace core::notebook
