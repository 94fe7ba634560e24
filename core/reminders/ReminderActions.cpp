// The real system operations behind reminders: programs, printing, power-off, processes, sound, mail.
#include "core/reminders/ReminderActions.h"

#include "core/Error.h"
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
#include <QSoundEffect>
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

bool isWaveFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

// Qt's media player needs GStreamer's base plugins; without them it cannot even start.
bool mediaPlayerUsable()
{
    static const bool usable = [] {
        const QChar colon(QLatin1Char(':'));
        QStringList dirs = qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH_1_0").split(colon, Qt::SkipEmptyParts);
        dirs += qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH").split(colon, Qt::SkipEmptyParts);
        dirs << QStringLiteral("/usr/lib/x86_64-linux-gnu/gstreamer-1.0")
             << QStringLiteral("/usr/lib/aarch64-linux-gnu/gstreamer-1.0") << QStringLiteral("/usr/lib/gstreamer-1.0")
             << QStringLiteral("/usr/lib64/gstreamer-1.0");
        for (const QString& dir : dirs) {
            bool all = true;
            for (const char* plugin : {"playback", "audioconvert", "audioresample", "volume"}) {
                const QString so = dir + QStringLiteral("/libgst") + QLatin1String(plugin) + QStringLiteral(".so");
                all = all && QFileInfo::exists(so);
            }
            if (all)
                return true;
        }
        return false;
    }();
    return usable;
}

// One player of each kind for the whole run; a new sound stops the one playing.
void realPlaySound(const QString& file)
{
    static QSoundEffect* effect = nullptr;
    static QMediaPlayer* player = nullptr;
    if (effect)
        effect->stop();
    if (player)
        player->stop();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    if (isWaveFile(file)) {
        if (!effect)
            effect = new QSoundEffect();
        effect->setSource(url);
        effect->play();
        return;
    }
    if (!mediaPlayerUsable())
        throw core::Error(QStringLiteral("Can't play %1: this system plays wave files only.").arg(file));
    if (!player) {
        player = new QMediaPlayer();
        player->setAudioOutput(new QAudioOutput(player));
    }
    player->setSource(url);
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
