// The settings file "Vardelle.ini" beside the program: the window's bounds, the default notebook, the
// last note, the recent notes and the moment of the last close.
#include "app/SettingsStore.h"

#include "core/Log.h"

#include <cmath>

namespace {

// Section names in the ini file; each key below is read and written under one of them.
const QString kWindow = QStringLiteral("Window");
const QString kNotebook = QStringLiteral("Notebook");
const QString kLastNotes = QStringLiteral("LastNotes");
const QString kOptions = QStringLiteral("Options");

// std::nearbyint uses the current rounding mode, by default nearest with halves to the even
// integer: 2.5 gives 2, 3.5 gives 4.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

SettingsStore::SettingsStore(const QString& fileName) : m_ini(fileName) {}

QString SettingsStore::fileIn(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Vardelle.ini");
}

QRect SettingsStore::windowBounds(const QSize& screen) const
{
    // Each default is worked out from the values just read.
    const int height = m_ini.ReadInteger(kWindow, QStringLiteral("Height"), 520);
    // With no keys and a 1920 by 1080 screen: height 520, width 520 × 1.618 = 841.36, so 841; left
    // (1920 − 841) / 2 = 539; top (1080 − 520) / 2 = 280.
    const int width = m_ini.ReadInteger(kWindow, QStringLiteral("Width"), roundEven(height * 1.618));
    // An invalid screen size is replaced by the window's own size, so left and top default to 0.
    const QSize area = screen.isValid() ? screen : QSize(width, height);
    // A stored width or height feeds the default position too, so a window of saved size still
    // sits centred.
    const int left = m_ini.ReadInteger(kWindow, QStringLiteral("Left"), (area.width() - width) / 2);
    const int top = m_ini.ReadInteger(kWindow, QStringLiteral("Top"), (area.height() - height) / 2);
    return QRect(left, top, width, height);
}

int SettingsStore::splitter(int treeHeight) const
{
    // A 400-pixel tree gives 400 / 1.618 = 247.2, so 247.
    return m_ini.ReadInteger(kWindow, QStringLiteral("Splitter"), roundEven(treeHeight / 1.618));
}

QString SettingsStore::defaultNotebook() const
{
    const QString name = m_ini.ReadString(kNotebook, QStringLiteral("Default"), QStringLiteral("Default"));
    // Checked so the name can serve as a folder name: "../x" or "a/b" is logged and falls back to
    // "Default".
    if (isPlainNotebookName(name))
        return name;
    core::writeLog(QStringLiteral("The default notebook's name is not a plain name: ") + name);
    return QStringLiteral("Default");
}

QString SettingsStore::lastNote() const
{
    return m_ini.ReadString(kNotebook, QStringLiteral("LastNote"), QStringLiteral("0"));
}

QStringList SettingsStore::recentNotes(int count) const
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << m_ini.ReadString(kLastNotes, QString::number(i + 1));
    return ids;
}

QDateTime SettingsStore::closeTime(const QDateTime& otherwise) const
{
    return m_ini.ReadDateTime(kOptions, QStringLiteral("CloseTime"), otherwise);
}

bool SettingsStore::isPlainNotebookName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

void SettingsStore::setNotebook(const QString& name, const QString& lastNote)
{
    // The setters change only the file held in memory; nothing reaches the disk until write().
    m_ini.WriteString(kNotebook, QStringLiteral("Default"), name);
    m_ini.WriteString(kNotebook, QStringLiteral("LastNote"), lastNote);
}

void SettingsStore::setWindow(const QRect& bounds, int splitter)
{
    m_ini.WriteInteger(kWindow, QStringLiteral("Height"), bounds.height());
    m_ini.WriteInteger(kWindow, QStringLiteral("Width"), bounds.width());
    m_ini.WriteInteger(kWindow, QStringLiteral("Left"), bounds.x());
    m_ini.WriteInteger(kWindow, QStringLiteral("Top"), bounds.y());
    m_ini.WriteInteger(kWindow, QStringLiteral("Splitter"), splitter);
}

void SettingsStore::setCloseTime(const QDateTime& time)
{
    m_ini.WriteDateTime(kOptions, QStringLiteral("CloseTime"), time);
}

void SettingsStore::setRecentNotes(const QStringList& ids, int count)
{
    for (int i = 0; i < count; ++i)
        m_ini.WriteString(kLastNotes, QString::number(i + 1), ids.value(i));
}

core::Result<> SettingsStore::write() const
{
    // A failure comes back in the Result, which [[nodiscard]] makes callers look at.
    return m_ini.UpdateFile();
}
