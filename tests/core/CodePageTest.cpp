// The legacy code page: bytes of texts and decoding of files.
#include "core/CodePage.h"
#include "platform/rtf/RtfFormat.h"

#include <gtest/gtest.h>

// With no setLegacyCodePage call yet, the page is windows-1252, and text converts both to and from
// its bytes.
TEST(CodePage, Windows1252IsTheDefault)
{
    EXPECT_EQ(core::legacyCodePage(), "windows-1252");
    EXPECT_EQ(core::toLegacy(QString::fromUtf8("pässwörd €…")), QByteArray("p\xe4ssw\xf6rd \x80\x85"));
    EXPECT_EQ(core::fromLegacy(QByteArray("p\xe4ssw\xf6rd \x80\x85\x9f")), QString::fromUtf8("pässwörd €…Ÿ"));
}

TEST(CodePage, EveryByteRoundTrips)
{
    QByteArray all;
    // All 256 byte values, decoded and encoded again, must come back unchanged.
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(core::toLegacy(core::fromLegacy(all)), all);
}

TEST(CodePage, KeyBytesFallBackToUtf8)
{
    // keyBytes uses the legacy page when legacyCanEncode accepts the text, and otherwise UTF-8, as
    // the Cyrillic password shows.
    EXPECT_EQ(core::keyBytes("password"), "password");
    EXPECT_EQ(core::keyBytes(QString::fromUtf8("pässword")), "p\xe4ssword");
    EXPECT_FALSE(core::legacyCanEncode(QString::fromUtf8("пароль")));
    EXPECT_EQ(core::keyBytes(QString::fromUtf8("пароль")), QString::fromUtf8("пароль").toUtf8());
}

TEST(CodePage, FilesAreUtf8OrLegacy)
{
    // Valid UTF-8 decodes as UTF-8, with a leading byte-order mark dropped. Bytes that are not
    // valid UTF-8 are decoded through the legacy page.
    EXPECT_EQ(core::decodeFileText("caf\xc3\xa9"), QString::fromUtf8("café"));
    EXPECT_EQ(core::decodeFileText("\xef\xbb\xbf" "caf\xc3\xa9"), QString::fromUtf8("café"));
    EXPECT_EQ(core::decodeFileText("caf\xe9"), QString::fromUtf8("café"));
}

TEST(CodePage, OtherPagesThroughIcu)
{
    // The page is shared state for the whole process, so the test sets windows-1252 back at its
    // end for later tests.
    ASSERT_TRUE(core::setLegacyCodePage("windows-1251"));
    EXPECT_EQ(core::toLegacy(QString::fromUtf8("пароль")), QByteArray("\xef\xe0\xf0\xee\xeb\xfc"));
    EXPECT_TRUE(core::legacyCanEncode(QString::fromUtf8("пароль")));
    EXPECT_FALSE(core::legacyCanEncode(QString::fromUtf8("日本")));
    // An unknown page name is refused and the current page stays, as the next line checks.
    EXPECT_FALSE(core::setLegacyCodePage("no-such-page"));
    EXPECT_EQ(core::legacyCodePage(), "windows-1251");
    // Notes' RTF follows the same page.
    EXPECT_EQ(rtf::legacyCodePage(), "windows-1251");
    ASSERT_TRUE(core::setLegacyCodePage("windows-1252"));
    EXPECT_EQ(rtf::legacyCodePage(), "windows-1252");
}
