// Splits RTF bytes into groups, control words, control symbols, hex bytes and text runs.
#pragma once

#include <QByteArray>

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

    RtfToken next();
    // Takes up to count raw bytes (the data of \binN); fewer when the input ends.
    std::string_view takeBinary(int64_t count);
    int line() const { return m_line; }
    // Where the next token starts, in the bytes given.
    const char* position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_end; }
    qint64 remaining() const { return m_end - m_pos; }

private:
    const char* m_pos;
    const char* m_end;
    int m_line = 1;
};

} // namespace rtf
