// Splits RTF bytes into groups, control words, control symbols, hex bytes and text runs.
#include "platform/rtf/RtfTokenizer.h"

namespace rtf {
namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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

// Control words are at most 32 letters and numbers at most 10 digits; longer ones are cut.
constexpr int kMaxWord = 32;
constexpr int kMaxDigits = 10;

} // namespace

RtfTokenizer::RtfTokenizer(const QByteArray& data)
    : m_pos(data.constData())
    , m_end(data.constData() + data.size())
{
}

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    while (m_pos < m_end && (*m_pos == '\r' || *m_pos == '\n')) {
        if (*m_pos == '\n')
            ++m_line;
        ++m_pos;
    }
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
        while (m_pos < m_end && *m_pos != '\\' && *m_pos != '{' && *m_pos != '}' && *m_pos != '\r'
               && *m_pos != '\n')
            ++m_pos;
        t.kind = RtfToken::Text;
        t.word = std::string_view(start, static_cast<size_t>(m_pos - start));
        return t;
    }
    ++m_pos; // the backslash
    if (m_pos >= m_end)
        return t;
    const char s = *m_pos;
    if (isLetter(s)) {
        const char* start = m_pos;
        while (m_pos < m_end && isLetter(*m_pos))
            ++m_pos;
        t.kind = RtfToken::ControlWord;
        size_t len = static_cast<size_t>(m_pos - start);
        t.word = std::string_view(start, len > kMaxWord ? kMaxWord : len);
        bool negative = false;
        if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && isDigit(m_pos[1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < m_end && isDigit(*m_pos)) {
            int64_t value = 0;
            int digits = 0;
            while (m_pos < m_end && isDigit(*m_pos)) {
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
        if (m_pos < m_end && *m_pos == ' ')
            ++m_pos;
        return t;
    }
    ++m_pos;
    if (s == '\'') {
        int hi = m_pos < m_end ? hexValue(*m_pos) : -1;
        int lo = m_pos + 1 < m_end ? hexValue(m_pos[1]) : -1;
        if (hi < 0 || lo < 0) {
            // A broken \' escape: handed on as a symbol that the reader ignores.
            t.kind = RtfToken::ControlSymbol;
            t.symbol = '\'';
            return t;
        }
        m_pos += 2;
        t.kind = RtfToken::HexByte;
        t.byte = static_cast<unsigned char>(hi * 16 + lo);
        return t;
    }
    if (s == '\r' || s == '\n') {
        // A backslash before a line break is a paragraph mark.
        if (s == '\n')
            ++m_line;
        t.kind = RtfToken::ControlWord;
        t.word = "par";
        return t;
    }
    t.kind = RtfToken::ControlSymbol;
    t.symbol = s;
    return t;
}

std::string_view RtfTokenizer::takeBinary(int64_t count)
{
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
