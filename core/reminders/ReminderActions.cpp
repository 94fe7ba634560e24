// The real system operations behind reminders: programs, printing, power-off, processes, sound, mail.
#include "core/reminders/ReminderActions.h"

#include "core/Helpers.h"
#include "core/reminders/ReminderMail.h"
#include "platform/os/PowerOff.h"
#include "platform/os/ProcessList.h"

#include <QAudioOutput>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QProcess>
#include <QUrl>

namespace core::reminders {
namespace {

bool realStartProgram(const QString& program, const QStringList& args, const QString& workDir)
{
    return QProcess::startDetached(program, args, workDir);
}

bool realOpenDocument(const QString& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

bool realPrintFile(const QString& file)
{
    return QProcess::startDetached(QStringLiteral("lp"), {QStringLiteral("--"), file});
}

int realCloseProgram(const QString& name)
{
    QList<platform::os::ProcessEntry> list;
    platform::os::ListProcesses(list);
    // Only the letters a to z change case, as the names are compared.
    auto upper = [](QString s) {
        for (QChar& c : s) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
        }
        return s;
    };
    const QString target = upper(name);
    for (const platform::os::ProcessEntry& e : list) {
        if (upper(e.name) == target)
            return platform::os::KillProcess(e);
    }
    return 1;
}

// One player for the whole run, so that a later sound stops an earlier one.
void realPlaySound(const QString& file)
{
    static QMediaPlayer* player = nullptr;
    if (!player) {
        player = new QMediaPlayer();
        auto* output = new QAudioOutput(player);
        player->setAudioOutput(output);
    }
    player->stop();
    player->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    player->play();
}

ReminderServices realServices()
{
    ReminderServices s;
    s.startProgram = &realStartProgram;
    s.openDocument = &realOpenDocument;
    s.printFile = &realPrintFile;
    s.powerOff = [] { return platform::os::PowerOff(); };
    s.closeProgram = &realCloseProgram;
    s.playSound = &realPlaySound;
    s.sendMail = &sendMailMessage;
    s.programFolder = [] { return core::programFolder(); };
    return s;
}

StickerWindowHook& hookSlot()
{
    static StickerWindowHook hook;
    return hook;
}

} // namespace

ReminderServices& reminderServices()
{
    static ReminderServices services = realServices();
    return services;
}

void restoreReminderServices()
{
    reminderServices() = realServices();
}

void setStickerWindowHook(StickerWindowHook hook)
{
    hookSlot() = std::move(hook);
}

const StickerWindowHook& stickerWindowHook()
{
    return hookSlot();
}

bool isProgramFile(const QString& path)
{
    QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

} // namespace core::reminders
