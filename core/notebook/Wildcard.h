// Whole-text wildcard matching: "*" stands for any run of characters, "?" for exactly one.
#pragma once

#include <QString>
#include <QStringView>

#include <array>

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

// Tells whether texts contain one pattern (or, with wildcards, match it whole), both sides
// upper-cased as upperForSearch does. A text made only of Latin-1 characters whose upper case
// is one character (nearly every note) is upper-cased through a table of those 256 characters
// taken from the locale once; any other text goes through upperForSearch whole. One matcher
// serves one thread.
class SearchMatcher {
public:
    SearchMatcher(const QString& pattern, bool useWild);
    bool matches(const QString& text);

private:
    QString m_wanted;
    bool m_wild;
    std::array<char16_t, 256> m_upper {}; // 0: the upper case is not one character
    QString m_buffer;
};

} // namespace core
