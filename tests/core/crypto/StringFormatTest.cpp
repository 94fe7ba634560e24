// Base64 text: the published encodings, the decoder's skip characters, missing padding and refused characters.
#include "core/crypto/StringFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, PublishedEncodings)
{
    const struct {
        const char* bytes;
        const char* text;
    } table[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    // Each row is checked in both directions. Across the rows the final group needs two, one or no
    // '=' padding characters.
    for (const auto& row : table) {
        EXPECT_EQ(BytesToText(QByteArray(row.bytes)).value(), QString::fromLatin1(row.text));
        EXPECT_EQ(TextToBytes(QString::fromLatin1(row.text)).value(), QByteArray(row.bytes));
    }
}

TEST(Base64, LengthsOfTheText)
{
    // 32 bytes make 10 full groups with 2 bytes left over, so the text has 4 * 11 = 44 characters
    // and ends in exactly one '='.
    EXPECT_EQ(BytesToText(QByteArray(32, 'x')).value().size(), 44);
    EXPECT_TRUE(BytesToText(QByteArray(32, 'x')).value().endsWith(QStringLiteral("=")));
    EXPECT_FALSE(BytesToText(QByteArray(32, 'x')).value().endsWith(QStringLiteral("==")));
    // A single byte leaves a group that needs two padding characters, while 3 bytes fill one group
    // exactly and need none.
    EXPECT_TRUE(BytesToText(QByteArray(1, 'x')).value().endsWith(QStringLiteral("==")));
    EXPECT_FALSE(BytesToText(QByteArray(3, 'x')).value().contains(QLatin1Char('=')));
}

TEST(Base64, RoundTripsEveryLengthTo100)
{
    for (int n = 0; n <= 100; ++n) {
        QByteArray bytes(n, 0);
        // The value i * 37 + n is cast to char, so it wraps above 127. The data therefore holds
        // high bytes as well as low ones, and it differs for each length n.
        for (int i = 0; i < n; ++i)
            bytes[i] = static_cast<char>(i * 37 + n);
        const QString text = BytesToText(bytes).value();
        // For example, n = 100 gives 4 * (102 / 3) = 136 characters.
        EXPECT_EQ(text.size(), 4 * ((n + 2) / 3));
        EXPECT_EQ(TextToBytes(text).value(), bytes) << n;
    }
}

TEST(Base64, DecoderSkipsItsSkipCharactersAnywhere)
{
    const struct {
        QString text;
        const char* bytes;
    } table[] = {
        {QStringLiteral("Zm9v\r\nYmFy"), "foobar"},
        {QStringLiteral("Zm-9v"), "foo"},
        {QStringLiteral("Zm_9v"), "foo"},
        {QStringLiteral(" Z$m(9)v[Y]m{F}y,;:-_\\*\"'\t"), "foobar"},
        {QStringLiteral("Zm9vYg"), "foob"},
        {QStringLiteral("Zm9vYmE"), "fooba"},
    };
    // Line breaks, spaces, tabs and the punctuation in these rows are all dropped wherever they
    // fall, even inside a group of four. The last two rows show that text without its '=' padding
    // still decodes.
    for (const auto& row : table)
        EXPECT_EQ(TextToBytes(row.text).value(), QByteArray(row.bytes)) << row.text.toStdString();
}

TEST(Base64, RefusesCharactersOutsideTheTable)
{
    // A character that is neither in the Base64 table nor one of the skipped ones makes the whole
    // text fail, whether it comes at the end, in the middle, or lies outside ASCII.
    for (const QString& text : {QStringLiteral("Zm9v!"), QStringLiteral("Zm9v.YmFy"), QStringLiteral("Zm9v\u00E9")}) {
        const core::Result<QByteArray> bytes = TextToBytes(text);
        ASSERT_FALSE(bytes) << "accepted " << text.toStdString();
        EXPECT_EQ(bytes.error().message, QStringLiteral("Input is not an valid MIME Base 64 Format."));
    }
}

TEST(StringFormats, LookUpAndUnknownIdentifiers)
{
    // The identifier -1 must find the Base64 instance by address. An identifier with no registered
    // format gives nullptr, not a default format.
    EXPECT_EQ(FindStringFormat(-1), &TStringFormat_MIME64::instance());
    EXPECT_EQ(FindStringFormat(0x1064)->FormatName(), QStringLiteral("MIME Base 64"));
    EXPECT_EQ(FindStringFormat(12345), nullptr);
    // An unknown identifier makes both directions fail, and the message quotes the identifier.
    const core::Result<QString> unknown = BytesToText(QByteArray("x"), 12345);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message, QStringLiteral("String Format \"12345\" not exists."));
    EXPECT_EQ(TextToBytes(QStringLiteral("eA=="), 12345).error().message,
              QStringLiteral("String Format \"12345\" not exists."));
    // Identifier 0 turns any bytes into an empty string. Identifier 16 writes upper-case hex
    // digits, and its decoder skips the space, giving back the two bytes.
    EXPECT_EQ(BytesToText(QByteArray("x"), 0).value(), QString());
    EXPECT_EQ(BytesToText(QByteArray("\x01\xAB"), 16).value(), QStringLiteral("01AB"));
    EXPECT_EQ(TextToBytes(QStringLiteral("01 AB"), 16).value(), QByteArray("\x01\xAB"));
}

TEST(StringFormats, RegisteringAFormatWithAKnownIdentifierReplacesIt)
{
    // Other inherits everything from the hex format but its name, so it registers under hex's
    // identifier 16.
    struct Other : TStringFormat_HEX {
        QString FormatName() const override { return QStringLiteral("Other hex"); }
    };
    // The object is static because the registry hands back this very pointer, which must stay
    // valid after the test ends.
    static const Other other;
    const auto before = StringFormats();
    RegisterStringFormat({&other});
    // Registering an identifier that is already known replaces the entry instead of adding one, so
    // the count stays the same.
    EXPECT_EQ(StringFormats().size(), before.size());
    EXPECT_EQ(FindStringFormat(16), &other);
    // The usual hex instance is put back so that later tests find it under 16.
    RegisterStringFormat({&TStringFormat_HEX::instance()});
    EXPECT_EQ(FindStringFormat(16), &TStringFormat_HEX::instance());
}

} // namespace
