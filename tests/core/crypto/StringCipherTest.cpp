// Enciphered strings: known values under the default key, round trips, the key setting and bad text.
#include "core/crypto/StringCipher.h"

#include "core/crypto/StringFormat.h"

#include <gtest/gtest.h>

namespace {

class StringCipherTest : public ::testing::Test {
protected:
    // The key setting is cleared after every test, so a test that changes the key cannot carry it
    // into the next one; TheKeyComesFromTheSetting shows that an empty key brings back the
    // default.
    void TearDown() override { setStringKey(QString()); }
};

TEST_F(StringCipherTest, KnownValuesUnderTheDefaultKey)
{
    // The default key is checked first because every expected text in the table below holds only
    // under that key.
    EXPECT_EQ(stringKey(), QStringLiteral("{3B0D6A51-7C2E-4E98-B1F4-0A6C5D29E7B3}"));
    const struct {
        QString plain;
        const char* text;
    } table[] = {
        {QString(), ""},
        {QStringLiteral("a"), "iQ=="},
        {QStringLiteral("secret"), "m8W43TQ3"},
        {QStringLiteral("12345678"), "+XqLCWBoU6M="},
        {QStringLiteral("mail-password-1"), "PCnGBkVhrpJpoYa5DXpp"},
        // Written on Windows from the windows-1252 bytes of the text.
        {QStringLiteral("p\u00E4ssword"), "EbY05e+G8x8="},
    };
    for (const auto& row : table) {
        // Each row runs both ways: enciphering the plain text must give exactly the stored Base64,
        // and deciphering that Base64 must give the plain text back. The streamed plain text names
        // the failing row.
        EXPECT_EQ(EncryptString(row.plain), QString::fromLatin1(row.text)) << row.plain.toStdString();
        EXPECT_EQ(DecryptString(QString::fromLatin1(row.text)).value(), row.plain);
    }
}

TEST_F(StringCipherTest, RoundTripsEveryLength)
{
    QString text;
    for (int n = 0; n <= 40; ++n) {
        const QString enciphered = EncryptString(text);
        // Four characters come out for every three in, rounded up; for example n = 7 gives 4 * (9
        // / 3) = 12. For these ASCII letters, then, the enciphered bytes are exactly as many as
        // the characters.
        EXPECT_EQ(enciphered.size(), 4 * ((n + 2) / 3));
        // A second call on the same text must give the same result, so the output depends only on
        // the text and the key, not on earlier calls.
        EXPECT_EQ(EncryptString(text), enciphered);
        EXPECT_EQ(DecryptString(enciphered).value(), text);
        // The letters cycle a to z, so the loop covers every length from the empty string up to 40
        // characters.
        text += QChar(u'a' + n % 26);
    }
    // This text cannot be held in windows-1252, so only the round trip is checked here, not a
    // fixed enciphered value.
    const QString cyrillic = QStringLiteral("\u043F\u0430\u0440\u043E\u043B\u044C");
    EXPECT_EQ(DecryptString(EncryptString(cyrillic)).value(), cyrillic);
}

TEST_F(StringCipherTest, TheKeyComesFromTheSetting)
{
    // Enciphered under the default key and kept for comparison once the key has been cleared
    // again.
    const QString before = EncryptString(QStringLiteral("secret"));
    setStringKey(QStringLiteral("another key"));
    EXPECT_EQ(stringKey(), QStringLiteral("another key"));
    const QString after = EncryptString(QStringLiteral("secret"));
    EXPECT_NE(after, before);
    EXPECT_EQ(DecryptString(after).value(), QStringLiteral("secret"));
    // Clearing the key restores the default, so enciphering must give the first result again.
    setStringKey(QString());
    EXPECT_EQ(EncryptString(QStringLiteral("secret")), before);
}

TEST_F(StringCipherTest, TextOutsideBase64IsRefused)
{
    // '!' is not one of the characters the Base64 decoder skips, so the whole text is refused
    // rather than decoded around it.
    const core::Result<QString> plain = DecryptString(QStringLiteral("m8W4!TQ3"));
    // ASSERT_FALSE stops the test here, so error() is only read on a failed result.
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error().message, QStringLiteral("Input is not an valid MIME Base 64 Format."));
}

} // namespace
