// The tokenizer ends a text run exactly at the first brace, backslash or line break, wherever it stands
// in a long run, and hands on every other byte (high bytes and NUL included) as text.
#include "platform/rtf/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first token of the bytes and what follows it.
struct First {
    rtf::RtfToken::Kind kind;
    std::string text;
    std::string rest;
};

First firstToken(const QByteArray& bytes)
{
    rtf::RtfTokenizer tok(bytes);
    const rtf::RtfToken t = tok.next();
    return {t.kind, std::string(t.word), std::string(tok.position(), static_cast<size_t>(tok.remaining()))};
}

TEST(RtfTokenizer, TextRunEndsAtTheFirstStopByteWhereverItStands)
{
    // Runs long enough to span several blocks of the fast scan, each stop byte at every offset.
    for (const char stop : {'\\', '{', '}', '\r', '\n'}) {
        for (int at = 1; at < 70; ++at) {
            QByteArray bytes(at, 'a');
            for (int i = 0; i < at; ++i)
                bytes[i] = "0123456789abcdef\x80\xff\x01 ;"[i % 21];
            bytes += stop;
            bytes += "tail{}";
            rtf::RtfTokenizer tok(bytes);
            const rtf::RtfToken t = tok.next();
            SCOPED_TRACE(testing::Message() << "stop " << int(stop) << " at " << at);
            EXPECT_EQ(t.kind, rtf::RtfToken::Text);
            EXPECT_EQ(std::string(t.word), std::string(bytes.constData(), static_cast<size_t>(at)));
            EXPECT_EQ(*tok.position(), stop);
        }
    }
}

TEST(RtfTokenizer, TextRunWithoutStopByteRunsToTheEnd)
{
    for (int length = 1; length < 70; ++length) {
        QByteArray bytes(length, 'x');
        bytes[length - 1] = '\0';
        const First f = firstToken(bytes);
        EXPECT_EQ(f.kind, rtf::RtfToken::Text);
        EXPECT_EQ(f.text.size(), static_cast<size_t>(length));
        EXPECT_TRUE(f.rest.empty());
    }
}

TEST(RtfTokenizer, TokensOfALongLine)
{
    const QByteArray bytes = "{\\rtf1 " + QByteArray(40, 'h') + "\\b bold\\'e9" + QByteArray(33, 'z') + "}\r\n";
    rtf::RtfTokenizer tok(bytes);
    std::string seen;
    for (rtf::RtfToken t = tok.next(); t.kind != rtf::RtfToken::End; t = tok.next()) {
        switch (t.kind) {
        case rtf::RtfToken::GroupOpen: seen += "{"; break;
        case rtf::RtfToken::GroupClose: seen += "}"; break;
        case rtf::RtfToken::ControlWord:
            seen += "\\" + std::string(t.word) + (t.hasParam ? std::to_string(t.param) : "") + "|";
            break;
        case rtf::RtfToken::HexByte: seen += "'" + std::to_string(t.byte) + "|"; break;
        case rtf::RtfToken::Text: seen += "[" + std::to_string(t.word.size()) + "]"; break;
        default: seen += "?"; break;
        }
    }
    EXPECT_EQ(seen, "{\\rtf1|[40]\\b|[4]'233|[33]}");
}

// What next() hands on after skipStandIns(count) from the start of the bytes, tokens as in TokensOfALongLine.
std::string afterStandIns(const QByteArray& bytes, int count)
{
    rtf::RtfTokenizer tok(bytes);
    tok.skipStandIns(count);
    std::string seen;
    for (rtf::RtfToken t = tok.next(); t.kind != rtf::RtfToken::End; t = tok.next()) {
        switch (t.kind) {
        case rtf::RtfToken::GroupOpen: seen += "{"; break;
        case rtf::RtfToken::GroupClose: seen += "}"; break;
        case rtf::RtfToken::ControlWord: seen += "\\" + std::string(t.word) + "|"; break;
        case rtf::RtfToken::HexByte: seen += "'" + std::to_string(t.byte) + "|"; break;
        case rtf::RtfToken::Text: seen += "[" + std::string(t.word) + "]"; break;
        default: seen += "?"; break;
        }
    }
    return seen;
}

TEST(RtfTokenizer, StandInsAreDroppedOneCharacterEach)
{
    struct Case {
        const char* bytes;
        int count;
        const char* seen;
    } cases[] = {
        {"?rest", 1, "[rest]"},
        {"ab", 2, ""},
        {"a\\'e9\\'e9x", 2, "'233|[x]"}, // a plain byte and an escape
        {"\\'e9\\'e9x", 2, "[x]"},
        {"\\emdash x", 1, "[x]"},
        {"\\bin3 {}x\\'41z", 2, "[z]"}, // the binary data goes with its word
        {"a}b", 3, "}[b]"}, // a brace ends the stand-ins
        {"{b", 2, "{[b]"},
        {"a\r\nbc", 2, "[c]"}, // line breaks are no characters
        {"abc", 0, "[abc]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(afterStandIns(c.bytes, c.count), c.seen) << c.bytes;
}

} // namespace
