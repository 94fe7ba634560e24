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

} // namespace
