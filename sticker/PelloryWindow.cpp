// Pellory's sticker: a reminder read from Vardelle's reminders file, a text file, or an empty note.
#include "sticker/PelloryWindow.h"

#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/reminders/ReminderFile.h"
#include "platform/icons/Icons.h"
#include "sticker/StickerColor.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace pellory {

QIcon programIcon()
{
    return icons::get(QStringLiteral("view-pim-notes"));
}

PelloryWindow::PelloryWindow(QWidget* parent) : TStickerWindow(parent)
{
    setWindowTitle(QStringLiteral("Pellory"));
    setWindowIcon(programIcon());
    setHintsShown(true);
    setSaveVisible(true);
    setSnoozeVisible(true);
}

// SetReminderID and SetRemindersFile must have been called first. The result is false for a
// missing or unreadable file, content the XML parser rejects, or no matching ID.
bool PelloryWindow::LoadReminder()
{
    if (m_reminderId.isEmpty() || !QFileInfo(m_remindersFile).isFile())
        return false;
    QFile file(m_remindersFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument doc;
    if (!doc.setContent(file.readAll()))
        return false;
    // Only the element shown is read, and only what the sticker shows: a damaged value in another
    // reminder, or one the sticker does not use, changes nothing.
    QDomElement found;
    const QDomElement list = doc.documentElement().firstChildElement(QStringLiteral("Reminders"));
    // IDs are compared ignoring case, and the loop does not stop at a match, so the last matching
    // element wins.
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.attribute(QStringLiteral("ID")).compare(m_reminderId, Qt::CaseInsensitive) == 0)
            found = e;
    if (found.isNull())
        return false;
    setCaption(found.attribute(QStringLiteral("Caption")));
    setText(found.attribute(QStringLiteral("Text")));
    bool colorRead = false;
    const std::int32_t color = found.attribute(QStringLiteral("Color")).trimmed().toInt(&colorRead);
    // A missing Color attribute, or one that is not an integer, falls back to clInfoBk.
    setColorNumber(colorRead ? color : sticker::clInfoBk);
    const auto due = core::reminders::readReminderMoment(found.attribute(QStringLiteral("NextDate")),
                                                         found.attribute(QStringLiteral("NextTime")));
    // When the date and time cannot be read, the sticker's date is set one minute before now.
    setDate(due ? *due : core::Clock::now().addSecs(-60));
    return true;
}

void setUpFromArguments(PelloryWindow& window, const QStringList& arguments, const QString& programFolder)
{
    // The date starts at now; a loaded reminder may replace it.
    window.setDate(core::Clock::now());
    if (arguments.isEmpty()) {
        window.setCaption(QStringLiteral("Type your note here: "));
        return;
    }
    const QString& first = arguments.first();
    // The switch is matched ignoring case, so "-id" works too. It needs the ID as the next
    // argument.
    if (first.toUpper() == QStringLiteral("-ID") && arguments.size() >= 2) {
        window.SetReminderID(arguments.at(1));
        window.SetRemindersFile(programFolder + QStringLiteral("/Notes/Reminders.xml"));
        window.LoadReminder();
    }
    const QFileInfo info(first);
    // The first argument is then tried as a file, even after "-ID". A readable file gives its name
    // as the caption and its decoded text as the note; a failed read leaves the window as it was.
    if (info.isFile()) {
        QFile file(first);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError) {
                window.setCaption(info.fileName());
                window.setText(core::decodeFileText(bytes));
            }
        }
    }
}

QPoint startPlace(const PelloryWindow& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int workWidth = screen ? screen->availableGeometry().width() : 0;
    // The window sits 18 pixels in from the right edge of the primary screen's available width, 26
    // pixels from the top. Without a screen the width counts as 0.
    return QPoint(workWidth - window.width() - 18, 26);
}

} // namespace pellory
