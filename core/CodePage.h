// The legacy code page: the stand-in for the Windows "ANSI code page" that files and keys used.
#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// The code page's name, as in the setting "CodePage" ("windows-1252" by default).
QString legacyCodePage();
// Changes the code page; an unknown name is refused and the old page kept.
bool setLegacyCodePage(const QString& name);

// True when the legacy code page can hold every character of the text.
bool legacyCanEncode(const QString& text);
// The text's bytes in the legacy code page; characters it cannot hold become '?'.
QByteArray toLegacy(const QString& text);
QString fromLegacy(const QByteArray& bytes);

// Bytes for keys and passwords: the legacy code page when it holds the whole
// text, UTF-8 otherwise.
QByteArray keyBytes(const QString& text);

// Text of a file: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped),
// the legacy code page otherwise.
QString decodeFileText(const QByteArray& bytes);

} // namespace core
