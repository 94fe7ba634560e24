// Text forms of binary data (Base64 above all), their registry and the conversions with their checks.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A text form of bytes. The forms are used as classes: one shared instance each, never copied.
class TStringFormat {
public:
    virtual ~TStringFormat() = default;
    virtual QByteArray DecodeText(const QString& text) const;
    virtual QString EncodeBytes(const QByteArray& bytes) const;
    virtual QString FormatName() const { return QStringLiteral("copy Input to Output"); }
    virtual int FormatID() const { return 1; }
    virtual bool IsValidInput(const QString& text, bool decoding) const;
    virtual bool IsValidInput(const QByteArray& bytes, bool decoding) const;

    static const TStringFormat& instance();
};

// Hexadecimal, upper-case digits.
class TStringFormat_HEX : public TStringFormat {
public:
    QByteArray DecodeText(const QString& text) const override;
    QString EncodeBytes(const QByteArray& bytes) const override;
    QString FormatName() const override { return QStringLiteral("Hexadecimal"); }
    int FormatID() const override { return 16; }
    bool IsValidInput(const QString& text, bool decoding) const override;
    bool IsValidInput(const QByteArray& bytes, bool decoding) const override;
    // The digits, then the characters a decoder skips.
    virtual QString Alphabet() const;

    static const TStringFormat_HEX& instance();
};

// Hexadecimal, lower-case digits.
class TStringFormat_HEXL : public TStringFormat_HEX {
public:
    QString EncodeBytes(const QByteArray& bytes) const override;
    QString FormatName() const override { return QStringLiteral("Hexadecimal lowercase"); }
    int FormatID() const override { return 17; }
    QString Alphabet() const override;

    static const TStringFormat_HEXL& instance();
};

// Base64 with "=" padding and no line breaks; decoding skips blanks, line breaks and a few
// punctuation characters and refuses every other character outside the table.
class TStringFormat_MIME64 : public TStringFormat_HEX {
public:
    QByteArray DecodeText(const QString& text) const override;
    QString EncodeBytes(const QByteArray& bytes) const override;
    QString FormatName() const override { return QStringLiteral("MIME Base 64"); }
    int FormatID() const override { return 0x1064; }
    QString Alphabet() const override;

    static const TStringFormat_MIME64& instance();
};

// The format every conversion uses when it names none (-1).
constexpr int DefaultStringFormat = 0x1064;

// The first registered format with this identifier (-1: the default); null when none.
const TStringFormat* FindStringFormat(int id);
// Registers formats; one with an identifier already in the list takes that entry's place.
void RegisterStringFormat(const std::vector<const TStringFormat*>& formats);
// The registered formats in order.
std::vector<const TStringFormat*> StringFormats();

// Bytes as text in the format (identifier 0 or no bytes: empty). Fails for an unknown format or
// bytes the format cannot write.
core::Result<QString> BytesToText(const QByteArray& bytes, int formatId = -1);
// Text in the format back to bytes (identifier 0 or no text: empty). Fails for an unknown format or
// a text that is not in the format.
core::Result<QByteArray> TextToBytes(const QString& text, int formatId = -1);
