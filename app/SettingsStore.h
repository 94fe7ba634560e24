// The settings file "Vardelle.ini" beside the program: the window's bounds, the default notebook, the
// last note, the recent notes and the moment of the last close. Keys it does not know stay as they are.
#pragma once

#include "core/IniFile.h"
#include "core/Result.h"

#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class SettingsStore {
public:
    // Reads the file when it exists.
    explicit SettingsStore(const QString& fileName);
    // The settings file of the program in 'programFolder'.
    static QString fileIn(const QString& programFolder);

    // The window's bounds. Each value left out is worked out from those before it: the width from the
    // height, the position so that the window sits in the middle of 'screen' (its own size when none).
    QRect windowBounds(const QSize& screen) const;
    // Where the splitter stands; left out, worked out from the height of the tree beside it.
    int splitter(int treeHeight) const;
    // The default notebook's name: "Default" when left out, or when it is no plain name (that is logged).
    QString defaultNotebook() const;
    // The note selected at the last close ("0", the root, when left out).
    QString lastNote() const;
    // 'count' recent notes, the most recent first; slots left out are empty.
    QStringList recentNotes(int count) const;
    // When the program was closed last; 'otherwise' when it never was.
    QDateTime closeTime(const QDateTime& otherwise) const;

    // A notebook name usable as a folder name: not empty, not "." or "..", no separators or control characters.
    static bool isPlainNotebookName(const QString& name);

    // What the next write() stores.
    void setNotebook(const QString& name, const QString& lastNote);
    void setWindow(const QRect& bounds, int splitter);
    void setCloseTime(const QDateTime& time);
    void setRecentNotes(const QStringList& ids, int count);
    // Writes the file atomically.
    [[nodiscard]] core::Result<> write() const;

private:
    core::IniFile m_ini;
};
