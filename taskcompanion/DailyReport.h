// The daily report: its settings file, its lines, its text and the mailto URL that carries it.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace dorvane {

// The name of the report's settings file in the program's folder.
inline constexpr const char* kTemplateFileName = "TaskTemplate.ini";

// What the report takes from "TaskTemplate.ini" (missing keys give the defaults).
struct ReportTemplate {
    QString subject;
    QString address;
    QString cc;
    QString bcc;
    QString hello;
    QString intro;
    QString regards;
    QString custom1;
    QString custom2;
    QString custom3;
};

// Reads the ten keys of the settings file with the report's defaults (missing file: all defaults).
ReportTemplate readReportTemplate(const QString& iniPath);

// One row of the task list as the report sees it; 'found' is false for a row whose task is gone.
struct ReportTask {
    bool found = true;
    QString taskName;
    QString description;
    int progress = 0;
    int priority = 3;
};

// Replaces every "#date#" (in any letter case) by the date text.
QString replaceDateMark(const QString& text, const QString& dateText);

// The report's lines; "#date#" in subject, greeting, introduction and closing becomes 'dateText'.
QStringList buildReportLines(const ReportTemplate& tmpl, const QList<ReportTask>& rows, const QString& dateText);

// The lines as one text: every line break inside a line and after every line is CR LF.
QString reportText(const QStringList& lines);

// The "mailto:" URL for the report. Every character outside the unreserved set is percent-encoded
// (UTF-8), in the addresses too except "@" and the "," between addresses, so no text can end a
// field, start another or add a recipient. Line breaks are encoded as %0D%0A.
QString mailtoUrl(const QString& address, const QString& cc, const QString& bcc, const QString& subject,
                  const QString& body);

} // namespace dorvane
