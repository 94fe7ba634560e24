// Whole-text wildcard matching: "*" stands for any run of characters, "?" for exactly one.
#include "core/notebook/Wildcard.h"

#include <QLocale>

namespace core {
namespace {

// The number of UTF-16 units of the character at 'at' (2 for a surrogate pair).
qsizetype charLength(QStringView text, qsizetype at)
{
    if (at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

bool wildcardMatches(QStringView pattern, QStringView text)
{
    // Greedy scan that remembers the last "*": when a later part fails, that "*" takes one more
    // character and the scan resumes after it. Linear in practice, never worse than
    // pattern length times text length, and without recursion.
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starP = -1; // position of the last "*" in the pattern
    qsizetype starT = 0;  // where the text resumes when that "*" takes one more character
    const qsizetype m = pattern.size();
    const qsizetype n = text.size();
    while (t < n) {
        if (p < m && pattern[p] == u'*') {
            starP = p++;
            starT = t;
        } else if (p < m && pattern[p] == u'?') {
            ++p;
            t += charLength(text, t);
        } else if (p < m && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            starT += charLength(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    while (p < m && pattern[p] == u'*')
        ++p;
    return p == m;
}

QString upperForSearch(const QString& text)
{
    return QLocale().toUpper(text);
}

SearchMatcher::SearchMatcher(const QString& pattern, bool useWild)
    : m_wanted(upperForSearch(pattern))
    , m_wild(useWild)
{
    const QLocale locale;
    for (char16_t c = 0; c < 256; ++c) {
        const QString upper = locale.toUpper(QString(QChar(c)));
        m_upper[c] = upper.size() == 1 && upper[0].unicode() != 0 ? upper[0].unicode() : 0;
    }
}

bool SearchMatcher::matches(const QString& text)
{
    const qsizetype n = text.size();
    m_buffer.resize(n);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* out = reinterpret_cast<char16_t*>(m_buffer.data());
    bool simple = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        const char16_t upper = c < 256 ? m_upper[c] : 0;
        if (upper == 0 && c != 0) {
            simple = false;
            break;
        }
        out[i] = upper;
    }
    const QString slow = simple ? QString() : upperForSearch(text);
    const QStringView upper = simple ? QStringView(m_buffer) : QStringView(slow);
    return m_wild ? wildcardMatches(m_wanted, upper) : upper.contains(m_wanted);
}

bool wildcardMatchesIgnoringCase(const QString& pattern, const QString& text)
{
    return wildcardMatches(upperForSearch(pattern), upperForSearch(text));
}

} // namespace core
