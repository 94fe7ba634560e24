// Splits RTF bytes into groups, control words, control symbols, hex bytes and text runs.
#include "platform/rtf/RtfTokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf {
namespace {

// Only ASCII letters count, so a byte at or above 0x80 ends a control word's name.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for any byte that is not a hex digit; read() treats that as a broken \' escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Each of these bytes either starts another token or is skipped as a line break, so a Text token
// never contains one.
bool endsText(char c)
{
    return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n';
}

// Where a run of plain bytes starting at p ends. Most of a note with pictures is such runs (the pictures'
// hex digits), so they are scanned 16 bytes at a time where the processor allows.
const char* textEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, open)),
                                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, cr)),
                                                      _mm_cmpeq_epi8(v, lf)));
        // movemask sets bit i when byte i of the block matches one of the five stop bytes, and the
        // lowest set bit is the first stop: a mask of 0b100 gives p + 2. The byte loop below
        // finishes the last bytes of fewer than 16, or all of them without SSE2.
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !endsText(*p))
        ++p;
    return p;
}

// Control words are at most 32 letters and numbers at most 10 digits; longer ones are cut.
constexpr int kMaxWord = 32;
constexpr int kMaxDigits = 10;

} // namespace

RtfTokenizer::RtfTokenizer(const QByteArray& data)
    : m_pos(data.constData())
    , m_end(data.constData() + data.size())
{
}

bool RtfTokenizer::readDocumentStart()
{
    const RtfToken first = read();
    if (first.kind != RtfToken::GroupOpen)
        return false;
    const RtfToken second = read();
    return second.kind == RtfToken::ControlWord && second.word == "rtf";
}

RtfToken RtfTokenizer::read()
{
    RtfToken t;
    // Only LF advances the line count, so files with CRLF and files with LF alone give the same
    // line numbers.
    while (m_pos < m_end && (*m_pos == '\r' || *m_pos == '\n')) {
        if (*m_pos == '\n')
            ++m_line;
        ++m_pos;
    }
    // The default token has kind End, and every call past the end returns it again.
    if (m_pos >= m_end)
        return t;
    const char c = *m_pos;
    if (c == '{') {
        ++m_pos;
        t.kind = RtfToken::GroupOpen;
        return t;
    }
    if (c == '}') {
        ++m_pos;
        t.kind = RtfToken::GroupClose;
        return t;
    }
    if (c != '\\') {
        const char* start = m_pos;
        m_pos = textEnd(m_pos, m_end);
        t.kind = RtfToken::Text;
        // The run points into the caller's bytes, so it stays valid only while the QByteArray
        // given to the constructor lives unchanged.
        t.word = std::string_view(start, static_cast<size_t>(m_pos - start));
        return t;
    }
    ++m_pos; // the backslash
    // A lone backslash at the very end of the input gives End.
    if (m_pos >= m_end)
        return t;
    const char s = *m_pos;
    if (isLetter(s)) {
        const char* start = m_pos;
        while (m_pos < m_end && isLetter(*m_pos))
            ++m_pos;
        t.kind = RtfToken::ControlWord;
        size_t len = static_cast<size_t>(m_pos - start);
        // The position still moves past all the letters, so a name longer than 32 letters is cut
        // without its rest coming back as text.
        t.word = std::string_view(start, len > kMaxWord ? kMaxWord : len);
        bool negative = false;
        // A minus counts as a sign only when a digit follows; in "\li-x" the minus is left to be
        // read as text.
        if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && isDigit(m_pos[1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < m_end && isDigit(*m_pos)) {
            int64_t value = 0;
            int digits = 0;
            while (m_pos < m_end && isDigit(*m_pos)) {
                // Extra digits are consumed but ignored: "\bin12345678901" keeps 1234567890, which
                // is then clamped to INT32_MAX.
                if (digits < kMaxDigits)
                    value = value * 10 + (*m_pos - '0');
                ++digits;
                ++m_pos;
            }
            if (value > INT32_MAX)
                value = INT32_MAX;
            t.hasParam = true;
            t.param = static_cast<int>(negative ? -value : value);
        }
        // One space after a control word only delimits it and is consumed; any further spaces are
        // text.
        if (m_pos < m_end && *m_pos == ' ')
            ++m_pos;
        return t;
    }
    ++m_pos;
    if (s == '\'') {
        int hi = m_pos < m_end ? hexValue(*m_pos) : -1;
        int lo = m_pos + 1 < m_end ? hexValue(m_pos[1]) : -1;
        // Only the backslash and the quote have been consumed, so the bytes that follow are read
        // again as ordinary text.
        if (hi < 0 || lo < 0) {
            // A broken \' escape: handed on as a symbol that the reader ignores.
            t.kind = RtfToken::ControlSymbol;
            t.symbol = '\'';
            return t;
        }
        m_pos += 2;
        t.kind = RtfToken::HexByte;
        // For example, "\'e9" gives hi 14 and lo 9, so the byte is 14 * 16 + 9 = 233.
        t.byte = static_cast<unsigned char>(hi * 16 + lo);
        return t;
    }
    // For a backslash before CRLF, only the CR is consumed here; the next read() skips the LF and
    // counts the line.
    if (s == '\r' || s == '\n') {
        // A backslash before a line break is a paragraph mark.
        if (s == '\n')
            ++m_line;
        t.kind = RtfToken::ControlWord;
        t.word = "par";
        return t;
    }
    // Any other byte becomes a symbol, including \, { and }; the reader decides what each one
    // means.
    t.kind = RtfToken::ControlSymbol;
    t.symbol = s;
    return t;
}

std::string_view RtfTokenizer::takeBinary(int64_t count)
{
    // A negative count takes nothing, and a count larger than the input is cut to what is left:
    // "\bin100" with 40 bytes left returns those 40 bytes and leaves the position at the end.
    if (count < 0)
        count = 0;
    int64_t left = m_end - m_pos;
    if (count > left)
        count = left;
    std::string_view v(m_pos, static_cast<size_t>(count));
    m_pos += count;
    return v;
}

} // namespace rtf
