// Locked note content in memory: password check values (current and old form), enciphering and
// deciphering of whole contents, and replacing a file's content without leaving the old bytes behind.
#pragma once

#include "core/Result.h"
#include "core/crypto/Hash.h"

#include <QByteArray>
#include <QString>

class TCipherManager;

namespace core::crypto {

// The check value stored for a locked note: Base64 of the digest of the key, where the key is
// the digest of the password's key bytes. 44 characters for RIPEMD-256.
QString passwordCheckValue(const QString& password, THashClass cls = nullptr);
// The old form, written by earlier versions: Base64 of the key itself.
QString legacyCheckValue(const QString& password, THashClass cls = nullptr);

enum class CheckMatch { None, Current, Legacy };
// How the password matches a stored check value; an empty password or value never matches.
CheckMatch matchCheckValue(const QString& password, const QString& stored, THashClass cls = nullptr);

// The whole content enciphered or deciphered under the key of the password, in memory only.
// The manager is keyed for the call and its key wiped afterwards; without one a default is used.
// Fails when the manager's cipher cannot take the key or the bytes.
Result<QByteArray> encipherContent(const QByteArray& plain, const QString& password,
                                   TCipherManager* manager = nullptr);
Result<QByteArray> decipherContent(const QByteArray& cipher, const QString& password,
                                   TCipherManager* manager = nullptr);

// The whole file.
Result<QByteArray> readWholeFile(const QString& path);
// Replaces the file's content atomically (a new file beside it renamed over it), then
// overwrites the old content, which only an open handle still reaches, 'passes' times
// with "0". Fails when the new content cannot be written; the old file is kept then.
Result<> replaceFileContent(const QString& path, const QByteArray& data, int passes = 5);
// Overwrites the file's bytes 'passes' times with "0" (each pass opens it anew), then deletes it.
// A missing file is left alone. Fails when it cannot be written or deleted.
Result<> wipeFile(const QString& path, int passes);

} // namespace core::crypto
