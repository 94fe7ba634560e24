// A fresh temporary folder for one test, with small file helpers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class TempDir {
public:
    TempDir();
    const QString& path() const { return m_path; }
    QString file(const QString& relative) const { return m_path + QLatin1Char('/') + relative; }
    QByteArray read(const QString& relative) const;
    void write(const QString& relative, const QByteArray& data) const;
    bool exists(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes a whole file, creating its folder; fails the test when it cannot.
void writeFile(const QString& path, const QByteArray& data);

} // namespace testing_support
