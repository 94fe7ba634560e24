// Building the reminder mail and sending it with libcurl.
#include "core/reminders/ReminderMail.h"

#include "core/Clock.h"
#include "core/reminders/MailPassword.h"
#include "core/reminders/Reminder.h"

#include <QLocale>
#include <QTimeZone>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace core::reminders {
namespace {

// A carriage return, line feed or NUL inside a header value would end its header line early and
// start another, so any of them stops the mail.
bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

// When no detail is given, the detail repeats the message, so a failure never has an empty detail.
Failure failure(const QString& message, const QString& detail = QString())
{
    return Failure{message, detail.isEmpty() ? message : detail};
}

Result<> refuseLineBreak(const QString& field, const QString& value)
{
    if (hasLineBreak(value))
        return failure(QStringLiteral("The reminder mail's %1 holds a line break; the mail is not sent.").arg(field));
    return {};
}

// Only printable ASCII, codes 32 to 126, counts; a tab or any control character sends the text to
// encoded words.
bool isAscii(const QString& s)
{
    for (QChar c : s) {
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    }
    return true;
}

// A header value as plain ASCII or as encoded words of UTF-8, folded between words.
QByteArray encodeHeaderText(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray out;
    int i = 0;
    while (i < text.size()) {
        int n = qMin(15, int(text.size() - i));
        if (i + n < text.size() && text.at(i + n - 1).isHighSurrogate())
            --n;
        const QByteArray word = text.mid(i, n).toUtf8().toBase64();
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word + "?=";
        i += n;
    }
    return out;
}

QByteArray quoted(const QString& name)
{
    QString s = name;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslashes added for the quotes.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return "\"" + s.toUtf8() + "\"";
}

// The body with every line ending in CR LF.
QByteArray bodyText(const QString& body)
{
    // "a\r\nb\rc" becomes "a\r\nb\r\nc\r\n": pairs and lone CRs first become LF, then every LF
    // becomes CR LF. An empty body becomes a single CR LF.
    QString s = body;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray out = s.toUtf8();
    if (!out.endsWith("\r\n"))
        out += "\r\n";
    return out;
}

// The C locale keeps the English day and month names whatever the user's locale. The offset is in
// minutes: -19800 seconds gives -330 minutes and the zone "-0530".
QByteArray rfc2822Date(const QDateTime& dt)
{
    const QLocale c = QLocale::c();
    const int offset = dt.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(dt, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

Result<> checkAddress(const QString& field, const QString& value)
{
    if (Result<> plain = refuseLineBreak(field, value); !plain)
        return plain;
    // The address is written between angle brackets in the From and To headers, so brackets inside
    // it are refused.
    if (value.contains(QLatin1Char('<')) || value.contains(QLatin1Char('>')))
        return failure(QStringLiteral("The reminder mail's %1 is not a valid address: %2").arg(field, value));
    return {};
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// The libcurl read callback hands out at most size times nitems bytes from the current position;
// once everything is sent it returns 0, which ends the upload.
size_t readUpload(char* buffer, size_t size, size_t nitems, void* userdata)
{
    auto* up = static_cast<Upload*>(userdata);
    const size_t room = size * nitems;
    const size_t left = static_cast<size_t>(up->data.size() - up->pos);
    const size_t n = qMin(room, left);
    std::memcpy(buffer, up->data.constData() + up->pos, n);
    up->pos += static_cast<qsizetype>(n);
    return n;
}

} // namespace

// The port is always 25. A password that cannot be decoded fails the whole message; the date is
// the moment the message is built.
Result<MailMessage> reminderMailMessage(const TReminder& reminder)
{
    MailMessage m;
    m.host = reminder.Email.SMTP;
    m.port = 25;
    m.login = reminder.Email.Login;
    const Result<QString> password = decodeMailPassword(reminder.Email.Password);
    if (!password)
        return password.error();
    m.password = password.value();
    m.mailer = QStringLiteral("Vardelle Indy SMTP");
    m.fromName = QStringLiteral("Vardelle notification");
    m.fromAddress = QStringLiteral("there is no address");
    m.to = reminder.Email.Email;
    m.subject = reminder.Caption;
    m.body = reminder.EmailText;
    m.date = core::Clock::now();
    return m;
}

Result<QByteArray> mailMessageText(const MailMessage& m)
{
    // All five checks are evaluated before the loop, as the list is built; the first failure in
    // this order is returned.
    for (const Result<>& field : {refuseLineBreak(QStringLiteral("subject"), m.subject),
                                  refuseLineBreak(QStringLiteral("sender name"), m.fromName),
                                  refuseLineBreak(QStringLiteral("mailer name"), m.mailer),
                                  checkAddress(QStringLiteral("sender address"), m.fromAddress),
                                  checkAddress(QStringLiteral("recipient"), m.to)}) {
        if (!field)
            return field.error();
    }
    QByteArray out;
    // A message without a valid date is dated at the moment its text is built.
    out += "Date: " + rfc2822Date(m.date.isValid() ? m.date : core::Clock::now()) + "\r\n";
    out += "From: " + (isAscii(m.fromName) ? quoted(m.fromName) : encodeHeaderText(m.fromName)) + " <" +
           m.fromAddress.toUtf8() + ">\r\n";
    out += "To: <" + m.to.toUtf8() + ">\r\n";
    out += "Subject: " + encodeHeaderText(m.subject) + "\r\n";
    out += "X-Mailer: " + encodeHeaderText(m.mailer) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\n";
    out += "Content-Transfer-Encoding: 8bit\r\n";
    out += "\r\n";
    out += bodyText(m.body);
    return out;
}

Result<> sendMailMessage(const MailMessage& m)
{
    const Result<QByteArray> text = mailMessageText(m);
    if (!text)
        return text.error();
    // The header and address checks run before the server checks, so a bad subject is reported
    // even when the server name is also empty.
    Upload upload{text.value()};
    if (Result<> plain = refuseLineBreak(QStringLiteral("server"), m.host); !plain)
        return plain;
    if (m.host.trimmed().isEmpty())
        return failure(QStringLiteral("The reminder mail has no server."));

    static std::once_flag once;
    // libcurl's global setup runs once per process, on the first mail sent.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    QString host = m.host.trimmed();
    // An IPv6 address contains colons and must be in brackets in a URL's host part: "::1" becomes
    // "[::1]".
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "smtp", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.toUtf8().constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(m.port).constData(), 0) != CURLUE_OK)
        return failure(QStringLiteral("The reminder mail's server is not a host name: %1").arg(m.host));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return failure(QStringLiteral("The mail library could not start."));
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(
        curl_slist_append(nullptr, m.to.toUtf8().constData()), &curl_slist_free_all);
    const QByteArray from = m.fromAddress.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_CURLU, url.get());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // The size tells libcurl how many bytes the callback will hand out; the upload lives on this
    // stack frame, which outlasts the transfer.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
    // With signals off, libcurl does not use signals for its timeouts: 30 seconds to connect, 120
    // for the whole exchange.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // No user name and no password are handed over: the exchange has no authentication step.
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // The error buffer's text is used when libcurl wrote one, otherwise libcurl's general text
        // for the code. The detail adds the code and the port to the message.
        const QString reason = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(rc));
        return failure(QStringLiteral("Can't send the reminder mail to %1 through %2: %3").arg(m.to, m.host, reason),
                       QStringLiteral("libcurl error %1 (%2) sending the reminder mail to %3 through %4 port %5: %6")
                           .arg(int(rc))
                           .arg(QString::fromUtf8(curl_easy_strerror(rc)), m.to, m.host)
                           .arg(m.port)
                           .arg(reason));
    }
    return {};
}

} // namespace core::reminders
