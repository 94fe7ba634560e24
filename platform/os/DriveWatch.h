// Notices when the program's own file disappears (its drive was pulled or its folder moved away).
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace os {

class DriveWatch : public QObject {
    Q_OBJECT
public:
    // Watches 'programFile': every change of the mount table checks it, and a timer every
    // 'intervalMs' checks it as well until its absence has been reported once.
    explicit DriveWatch(const QString& programFile, int intervalMs = 2000, QObject* parent = nullptr);
    ~DriveWatch() override;

    const QString& programFile() const { return m_file; }
    // Checks now; emits programFileMissing() when the file is gone.
    void check(bool mountChanged = false);

signals:
    // The program's file is missing. Emitted at the first check that finds it gone, and again at
    // every later change of the mount table while it stays gone.
    void programFileMissing();

private:
    QString m_file;
    int m_mountsFd = -1;
    QSocketNotifier* m_mounts = nullptr;
    QTimer* m_timer = nullptr;
    bool m_reported = false;
};

} // namespace os
