// Pellory's sticker: a reminder read from Vardelle's reminders file, a text file, or an empty note.
#include "sticker/PelloryWindow.h"

#include "core/Clock.h"
#include "core/CodePage.h"
#include "core/reminders/Reminder.h"
#include "core/reminders/ReminderFile.h"
#include "sticker/StickerColor.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <vector>

namespace pellory {
namespace {

// Whether the last "Reminder" matching the identifier carries a "Color" at all.
bool lastMatchHasColor(const QByteArray& text, const QString& id)
{
    QDomDocument doc;
    if (!doc.setContent(text))
        return false;
    bool has = false;
    const QDomElement list = doc.documentElement().firstChildElement(QStringLiteral("Reminders"));
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.attribute(QStringLiteral("ID")).compare(id, Qt::CaseInsensitive) == 0)
            has = !e.attribute(QStringLiteral("Color")).trimmed().isEmpty();
    return has;
}

} // namespace

TfrmReminder::TfrmReminder(QWidget* parent) : TStickerWindow(parent)
{
    setWindowTitle(QStringLiteral("Pellory"));
    setHintsShown(true);
    setSaveVisible(true);
    setSnoozeVisible(true);
}

bool TfrmReminder::LoadReminder()
{
    if (m_reminderId.isEmpty() || !QFileInfo(m_remindersFile).isFile())
        return false;
    QFile file(m_remindersFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    std::vector<std::unique_ptr<TReminder>> reminders;
    QString error;
    if (!core::reminders::parseRemindersFile(text, m_remindersFile, reminders, &error))
        return false;
    const TReminder* found = nullptr;
    for (const auto& r : reminders)
        if (r->ID.compare(m_reminderId, Qt::CaseInsensitive) == 0)
            found = r.get();
    if (!found)
        return false;
    setCaption(found->Caption);
    setText(found->Text);
    setColorNumber(lastMatchHasColor(text, m_reminderId) ? found->Color : sticker::clInfoBk);
    setDate(found->NextTime);
    return true;
}

void setUpFromArguments(TfrmReminder& window, const QStringList& arguments, const QString& programFolder)
{
    window.setDate(core::Clock::now());
    if (arguments.isEmpty()) {
        window.setCaption(QStringLiteral("Type your note here: "));
        return;
    }
    const QString& first = arguments.first();
    if (first.toUpper() == QStringLiteral("-ID") && arguments.size() >= 2) {
        window.SetReminderID(arguments.at(1));
        window.SetRemindersFile(programFolder + QStringLiteral("/Notes/Reminders.xml"));
        window.LoadReminder();
    }
    const QFileInfo info(first);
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

QPoint startPlace(const TfrmReminder& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int workWidth = screen ? screen->availableGeometry().width() : 0;
    return QPoint(workWidth - window.width() - 18, 26);
}

} // namespace pellory
