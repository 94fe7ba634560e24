// Ini files read and written as they stand: sections and keys keep their order and
// values their exact text; the file is written atomically.
#pragma once

#include "core/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

class IniFile {
public:
    // Reads the file when it exists (UTF-8, or the legacy code page when not valid UTF-8).
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def = 0) const;
    // "0" is false, any other number true; other texts give the default.
    bool ReadBool(const QString& section, const QString& key, bool def = false) const;
    QDateTime ReadDateTime(const QString& section, const QString& key, const QDateTime& def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" or "0"
    void WriteDateTime(const QString& section, const QString& key, const QDateTime& value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // key names
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // The whole file as text (CR LF line ends).
    QString toText() const;
    // Writes the file atomically; the failure's message is the write's error ("Cannot write <file>: why").
    [[nodiscard]] Result<> UpdateFile() const;

private:
    struct Entry {
        QString key;   // empty for a line that is not a key (comment, blank)
        QString value; // or the raw line for non-key lines
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    void parse(const QString& text);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& sectionFor(const QString& name);

    QString m_fileName;
    QList<Section> m_sections; // the first one, with an empty name, holds lines before any section
};

} // namespace core
