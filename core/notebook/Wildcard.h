// Whole-text wildcard matching: "*" stands for any run of characters, "?" for exactly one.
#pragma once

#include <QString>
#include <QStringView>

namespace core {

// True when the pattern matches the whole text. "*" matches any run of characters (none
// included), "?" exactly one character (a surrogate pair counts as one), every other character
// itself. Characters are compared as they are: callers that ignore letter case upper-case both
// sides first (wildcardMatchesIgnoringCase).
bool wildcardMatches(QStringView pattern, QStringView text);

// The same with letter case ignored: both sides upper-cased in the user's locale.
bool wildcardMatchesIgnoringCase(const QString& pattern, const QString& text);

// The text upper-cased in the user's locale, as the search compares texts.
QString upperForSearch(const QString& text);

} // namespace core
