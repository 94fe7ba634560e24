// Playing a sound file: wave files through a sound effect, other kinds through the media player.
#include "platform/os/SoundPlayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QStringList>
#include <QUrl>

namespace platform::os {
namespace {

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

} // namespace

bool playSound(const QString& file, QString* error)
{
    // One player of each kind for the whole run; a new sound stops the one playing.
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
        return true;
    }
    if (!mediaPlayerUsable()) {
        if (error)
            *error = QStringLiteral("Can't play %1: this system plays wave files only.").arg(file);
        return false;
    }
    if (!player) {
        player = new QMediaPlayer();
        player->setAudioOutput(new QAudioOutput(player));
    }
    player->setSource(url);
    player->play();
    return true;
}

} // namespace platform::os
