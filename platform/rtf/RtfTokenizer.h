// Splits RTF bytes into groups, control words, control symbols, hex bytes and text runs.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace rtf {

struct RtfToken
{
    enum Kind {
        End,
        GroupOpen,
        GroupClose,
        ControlWord, // \word with an optional number
        ControlSymbol, // \ followed by one non-letter (\~ \- \_ \* \{ ...)
        HexByte, // \'hh
        Text, // a run of plain bytes (no \ { } CR LF)
    };
    Kind kind = End;
    std::string_view word; // ControlWord: the letters; Text: the run
    bool hasParam = false;
    int param = 0;
    char symbol = 0; // ControlSymbol
    unsigned char byte = 0; // HexByte
};

class RtfTokenizer
{
public:
    explicit RtfTokenizer(const QByteArray& data);

    // Reads "{\rtf", the start of every RTF document; false when the bytes start otherwise.
    bool readDocumentStart();
    RtfToken next()
    {
        RtfToken t = read();
        if (m_standIns > 0)
            dropStandIns(t);
        return t;
    }
    // The next count characters stand in for the \u character just read, for readers without Unicode:
    // next() drops them (a plain byte, a \'hh or a control word and its \bin data each). A brace ends them.
    void skipStandIns(int count) { m_standIns = count; }
    // Takes up to count raw bytes (the data of \binN); fewer when the input ends.
    std::string_view takeBinary(int64_t count);
    int line() const { return m_line; }
    // Where the next token starts, in the bytes given.
    const char* position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_end; }
    qint64 remaining() const { return m_end - m_pos; }

private:
    RtfToken read();
    void dropStandIns(RtfToken& t);

    const char* m_pos;
    const char* m_end;
    int m_line = 1;
    int m_standIns = 0;
};

// Drops the stand-ins from the token t on: t becomes the first token after them.
inline void RtfTokenizer::dropStandIns(RtfToken& t)
{
    while (m_standIns > 0) {
        switch (t.kind) {
        case RtfToken::End:
            return;
        case RtfToken::GroupOpen:
        case RtfToken::GroupClose:
            m_standIns = 0;
            return;
        case RtfToken::Text: {
            const size_t n = std::min(static_cast<size_t>(m_standIns), t.word.size());
            m_standIns -= static_cast<int>(n);
            t.word.remove_prefix(n);
            if (!t.word.empty())
                return;
            break;
        }
        default:
            --m_standIns;
            if (t.kind == RtfToken::ControlWord && t.word == "bin" && t.param > 0)
                takeBinary(t.param);
            break;
        }
        t = read();
    }
}

} // namespace rtf
