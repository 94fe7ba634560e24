// Atomic writes of data files.
#include "core/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

namespace core {

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    if (file.write(data) != data.size())
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString copyAside(const QString& path)
{
    if (!QFile::exists(path))
        return QString();
    const QString bad = path + QStringLiteral(".bad");
    if (QFile::exists(bad)) {
        int n = 1;
        while (QFile::exists(bad + QLatin1Char('.') + QString::number(n)))
            ++n;
        if (!QFile::rename(bad, bad + QLatin1Char('.') + QString::number(n)))
            return QString();
    }
    return QFile::copy(path, bad) ? bad : QString();
}

} // namespace core
