// Keeps one running instance per user: a lock file that the kernel frees when its owner ends, even by a crash.
#pragma once

#include <QString>

namespace os {

class SingleInstance {
public:
    // 'name' names the lock; the file is "<name>.lock" in the user's runtime folder.
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another process holds the lock. Otherwise takes it (kept until this
    // object or the process ends) and returns false. A lock that cannot be made at all
    // (no writable folder) lets the program run: false, with errorString() set.
    bool isAlreadyRunning();

    const QString& lockFile() const { return m_path; }
    const QString& errorString() const { return m_error; }

    // The folder of the lock files: $XDG_RUNTIME_DIR, else Qt's runtime location, else the temporary folder.
    static QString lockFolder();

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace os
