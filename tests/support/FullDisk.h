// The two ways a write runs out of room, for tests: a small file system of its own that can be
// filled to the last byte, and a file-size limit on this process.
#pragma once

#include <QString>

#include <sys/resource.h>

namespace testing_support {

// A tmpfs of the given size mounted over a fresh temporary folder (this needs root, as CI runs
// the tests). When it cannot be mounted, mounted() is false and reason() says why.
class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    const QString& reason() const { return m_reason; }
    const QString& path() const { return m_path; }
    QString file(const QString& relative) const { return m_path + QLatin1Char('/') + relative; }
    // Takes every free byte with a filler file; true when the disk is full afterwards.
    bool fill();
    // Gives the filler's room back.
    void release();

private:
    QString m_path;
    QString m_reason;
    bool m_mounted = false;
};

// Lowers this process's file-size limit (SIGXFSZ ignored, so that writes fail with EFBIG
// as they would on a full disk) until destroyed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace testing_support
