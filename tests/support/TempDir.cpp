// A fresh temporary folder for one test.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing_support {

// m_path is built in the initializer from m_dir, so it relies on m_dir being declared before
// m_path. Canonicalising resolves symbolic links in the temporary location, so paths built from it
// compare equal to the resolved paths the programs use.
TempDir::TempDir() : m_path(QFileInfo(m_dir.path()).canonicalFilePath())
{
    EXPECT_TRUE(m_dir.isValid());
}

QByteArray TempDir::read(const QString& relative) const
{
    return readFile(file(relative));
}

void TempDir::write(const QString& relative, const QByteArray& data) const
{
    writeFile(file(relative), data);
}

bool TempDir::exists(const QString& relative) const
{
    return QFileInfo::exists(file(relative));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives the same empty array as an empty file, so callers cannot
    // tell these cases apart.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    // The parent folders are made first so that nested relative names such as "Notes/Tasks.xml"
    // can be written. A failed ASSERT here only leaves this helper, and the test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

} // namespace testing_support
