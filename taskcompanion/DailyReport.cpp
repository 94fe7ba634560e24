// The daily report: its settings file, its lines, its text and the mailto URL that carries it.
#include "taskcompanion/DailyReport.h"

#include "core/IniFile.h"
#include "core/projects/ProjectHost.h"

#include <QRegularExpression>

#include <cstring>

namespace dorvane {

namespace {

// The section names of the settings file.
const QString kMail = QStringLiteral("Mail");
const QString kReport = QStringLiteral("Report");

// Percent-encodes the UTF-8 bytes of 'text'; the unreserved characters and 'keep' stay as they are.
QString percentEncode(const QString& text, const char* keep)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray bytes = text.toUtf8();
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        // The c != 0 test is needed because strchr also matches the terminating NUL, so without it
        // a NUL byte would be kept unencoded. With keep "@,", "a b@c" gives "a%20b@c", and "é"
        // gives "%C3%A9".
        if (unreserved || (c != 0 && std::strchr(keep, c))) {
            out += QLatin1Char(static_cast<char>(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0x0F]);
        }
    }
    return out;
}

// Every line break (CR LF, LF CR, lone CR, lone LF) as CR LF.
QString crlfBreaks(const QString& text)
{
    // The two-character pairs come first in the alternation, so "a\n\rb" yields one break,
    // "a\r\nb", rather than two; "\r\n\r\n" still counts as two breaks.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n\r|\r|\n"));
    QString t = text;
    return t.replace(breaks, QStringLiteral("\r\n"));
}

} // namespace

ReportTemplate readReportTemplate(const QString& iniPath)
{
    const core::IniFile ini(iniPath);
    const QString placeholder = QStringLiteral("someone@example.com");
    ReportTemplate t;
    // Each key passes a fallback text to ReadString; the Custom keys pass none.
    t.subject = ini.ReadString(kMail, QStringLiteral("ReportSubject"), QStringLiteral("Daily report #date#"));
    t.address = ini.ReadString(kMail, QStringLiteral("EmailAddress"), placeholder);
    t.cc = ini.ReadString(kMail, QStringLiteral("CC"), QStringLiteral("cc@example.com"));
    t.bcc = ini.ReadString(kMail, QStringLiteral("BCC"), QStringLiteral("bcc@example.com"));
    t.hello = ini.ReadString(kReport, QStringLiteral("HelloText"), QStringLiteral("Hello, Boss!"));
    t.intro = ini.ReadString(kReport, QStringLiteral("IntroText"), QStringLiteral("This is my daily report #date#"));
    t.regards = ini.ReadString(kReport, QStringLiteral("RegardsText"), QStringLiteral("Best Regards, My Name"));
    t.custom1 = ini.ReadString(kReport, QStringLiteral("Custom1"));
    t.custom2 = ini.ReadString(kReport, QStringLiteral("Custom2"));
    t.custom3 = ini.ReadString(kReport, QStringLiteral("Custom3"));
    return t;
}

QString replaceDateMark(const QString& text, const QString& dateText)
{
    QString t = text;
    // Every occurrence is replaced, in any letter case, so "#DATE#" is replaced as well.
    return t.replace(QStringLiteral("#date#"), dateText, Qt::CaseInsensitive);
}

QStringList buildReportLines(const ReportTemplate& tmpl, const QList<ReportTask>& rows, const QString& dateText)
{
    QStringList lines;
    // The layout is hello, a blank line, intro and a blank line, then one block per found task
    // ending in a blank line, then a blank line and the regards.
    lines << replaceDateMark(tmpl.hello, dateText) << QString() << replaceDateMark(tmpl.intro, dateText) << QString();
    for (int i = 0; i < rows.size(); ++i) {
        const ReportTask& task = rows.at(i);
        if (!task.found)
            continue;
        // The number comes from the task's place in rows, skipped rows included, so a missing
        // first task makes the list start at "2.".
        lines << QString::number(i + 1) + QStringLiteral(". Task: ") + task.taskName;
        lines << QStringLiteral("   Description: ") + task.description;
        // Progress counts tenths: 7 gives "70 percents" and 10 gives "done". A priority outside
        // 1..5 leaves its line out.
        if (task.progress == 10)
            lines << QStringLiteral("   Progress: done");
        else
            lines << QStringLiteral("   Progress: ") + QString::number(task.progress * 10) +
                         QStringLiteral(" percents");
        if (task.priority >= 1 && task.priority <= 5)
            lines << QStringLiteral("   Priority: ") + core::projects::priorityName(task.priority);
        for (const QString& custom : {tmpl.custom1, tmpl.custom2, tmpl.custom3})
            if (!custom.trimmed().isEmpty())
                lines << QStringLiteral("   ") + custom + QStringLiteral(": ");
        lines << QString();
    }
    lines << QString() << replaceDateMark(tmpl.regards, dateText);
    return lines;
}

QString reportText(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += crlfBreaks(line) + QStringLiteral("\r\n");
    return out;
}

QString mailtoUrl(const QString& address, const QString& cc, const QString& bcc, const QString& subject,
                  const QString& body)
{
    // The address lists keep '@' and ',' so several comma-separated addresses survive. The subject
    // and body encode everything but the unreserved characters, so '&' and '=' in them cannot
    // split the query, and CR LF becomes %0D%0A. Blank cc and bcc are left out, but the subject is
    // always sent, even when empty.
    QString url = QStringLiteral("mailto:") + percentEncode(address.trimmed(), "@,");
    QStringList params;
    if (!cc.trimmed().isEmpty())
        params << QStringLiteral("cc=") + percentEncode(cc.trimmed(), "@,");
    if (!bcc.trimmed().isEmpty())
        params << QStringLiteral("bcc=") + percentEncode(bcc.trimmed(), "@,");
    params << QStringLiteral("subject=") + percentEncode(subject, "");
    params << QStringLiteral("body=") + percentEncode(crlfBreaks(body), "");
    return url + QLatin1Char('?') + params.join(QLatin1Char('&'));
}

} // namespace dorvane
