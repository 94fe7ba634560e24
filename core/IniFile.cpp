// Ini files read and written as they stand.
#include "core/IniFile.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/DateText.h"

#include <QFile>

namespace core {

// The unnamed first section is added before parsing so lines before any header have a place; a
// missing or unreadable file leaves an empty ini that UpdateFile can still create.
IniFile::IniFile(const QString& fileName) : m_fileName(fileName)
{
    m_sections.append(Section{});
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly))
        parse(decodeFileText(f.readAll()));
}

void IniFile::parse(const QString& text)
{
    QString t = text;
    // Only CR LF is turned into LF; a lone CR stays inside its line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = t.split(QLatin1Char('\n'));
    Section* current = &m_sections.first();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& raw = lines.at(i);
        // A text ending in a line end splits into a last empty item; dropping it keeps toText from
        // adding a blank line, e.g. "a=1\n" gives one entry, not two.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString line = raw.trimmed();
        // A repeated header makes a second section, but every lookup finds only the first one of
        // that name.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_sections.append(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            current = &m_sections.last();
            continue;
        }
        // A line needs '=' after its first character and no leading ';' to be a key; every other
        // line keeps its raw text under an empty key so toText writes it back unchanged. The value
        // keeps any blanks after '='.
        const int eq = raw.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char(';'))) {
            current->entries.append(Entry{raw.left(eq).trimmed(), raw.mid(eq + 1)});
        } else {
            current->entries.append(Entry{QString(), raw});
        }
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    // The unnamed first section is never matched, so keys before any header cannot be read or
    // written by name.
    for (const Section& s : m_sections)
        if (!s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

IniFile::Section& IniFile::sectionFor(const QString& name)
{
    if (Section* s = findSection(name))
        return *s;
    m_sections.append(Section{name, {}});
    return m_sections.last();
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    // The first key that matches case-insensitively wins; a missing section or key gives the
    // default.
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const QString s = ReadString(section, key).trimmed();
    // "$1F" is read as hexadecimal 31; "0x1F" fails as decimal and is then read as hexadecimal
    // after its prefix. A text that fits neither gives the default.
    int v = s.startsWith(QLatin1Char('$')) ? s.mid(1).toInt(&ok, 16) : s.toInt(&ok, 10);
    if (!ok && s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    return ok ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    bool ok = false;
    // Only decimal numbers count, so "true" or "yes" give the default.
    const int v = ReadString(section, key).trimmed().toInt(&ok);
    return ok ? v != 0 : def;
}

QDateTime IniFile::ReadDateTime(const QString& section, const QString& key, const QDateTime& def) const
{
    const QString s = ReadString(section, key);
    if (s.isEmpty())
        return def;
    auto dt = textToDateTime(s);
    return dt ? *dt : def;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section& s = sectionFor(section);
    for (Entry& e : s.entries) {
        // An existing key keeps its place and case; only its value changes.
        if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    // New keys go after the last key, before trailing blank lines.
    int pos = s.entries.size();
    // Steps back over trailing entries that are blank non-key lines; a comment is not blank and
    // stays after the new key. Entries [a=1, "", ""] put the new key at position 1.
    while (pos > 0 && s.entries.at(pos - 1).key.isEmpty() && s.entries.at(pos - 1).value.trimmed().isEmpty())
        --pos;
    s.entries.insert(pos, Entry{key, value});
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    // Written by dateTimeToText so that ReadDateTime's textToDateTime reads it back.
    WriteString(section, key, dateTimeToText(value));
}

bool IniFile::SectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    // Checks key names, so a key with an empty value still exists.
    return ReadSection(section).contains(key, Qt::CaseInsensitive);
}

QStringList IniFile::ReadSections() const
{
    QStringList out;
    for (const Section& s : m_sections)
        if (!s.name.isEmpty())
            out.append(s.name);
    return out;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (!e.key.isEmpty())
                out.append(e.key);
    return out;
}

void IniFile::EraseSection(const QString& section)
{
    // Starts at 1 so the unnamed first section is never erased; only the first matching section
    // goes.
    for (int i = 1; i < m_sections.size(); ++i)
        if (m_sections.at(i).name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            return;
        }
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    if (Section* s = findSection(section))
        for (int i = 0; i < s->entries.size(); ++i)
            if (!s->entries.at(i).key.isEmpty() && s->entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0) {
                s->entries.removeAt(i);
                return;
            }
}

QString IniFile::toText() const
{
    QString out;
    for (const Section& s : m_sections) {
        // The unnamed first section is written without a header.
        if (!s.name.isEmpty())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries) {
            if (e.key.isEmpty())
                out += e.value + QStringLiteral("\r\n");
            else
                out += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        }
    }
    return out;
}

Result<> IniFile::UpdateFile() const
{
    // Always written as UTF-8, even when the file was read in the legacy code page.
    return writeFileAtomic(m_fileName, toText().toUtf8());
}

} // namespace core
