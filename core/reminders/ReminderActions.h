// What a due reminder can do on the system, as replaceable services, and the sticker-window hook.
#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

class TReminder;

namespace core::reminders {

struct MailMessage;

// The operations reminders use to reach the system. Each member starts as the real
// operation; tests put fakes in their place and restoreReminderServices() brings the
// real ones back. Those only a desktop session offers (a document's handler, switching
// off, sound) are lent by the program at its start (lendDesktopServices); until then
// each fails with its message.
struct ReminderServices {
    // Starts a program with an argument list (no shell) without waiting; false when it cannot start.
    std::function<bool(const QString& program, const QStringList& args, const QString& workDir)> startProgram;
    // Opens a file that is not a program with the desktop's handler.
    std::function<bool(const QString& file)> openDocument;
    // Sends a file to the printer.
    std::function<bool(const QString& file)> printFile;
    // Asks the system to switch the computer off; true when the request was accepted.
    std::function<bool()> powerOff;
    // Ends the first of the user's own processes named so (no folder, no extension, any
    // letter case); returns what ProcessList's KillProcess gave, or 1 when none was found.
    std::function<int(const QString& name)> closeProgram;
    // Plays a sound file, returning at once; a later sound stops an earlier one. Wave files
    // always play; other kinds need the media player to have its GStreamer plugins. Fails
    // when it cannot play.
    std::function<core::Result<>(const QString& file)> playSound;
    // Sends one mail; fails when it cannot be sent.
    std::function<core::Result<>(const MailMessage& message)> sendMail;
    // The program folder where Pellory is looked for.
    std::function<QString()> programFolder;
};

ReminderServices& reminderServices();
void restoreReminderServices();

// What the program lends of the desktop; an empty member keeps the one that fails.
struct DesktopServices {
    std::function<bool(const QString& file)> openDocument;
    std::function<bool()> powerOff;
    std::function<core::Result<>(const QString& file)> playSound;
};
// Puts the desktop's operations in place of those still failing, and for every later
// restoreReminderServices(); a fake a test put in place stays until that restore.
void lendDesktopServices(DesktopServices desktop);

// The main window's sticker window. When Pellory does not stand beside the program,
// TReminder::ShowText calls this hook with the reminder; the main window sets it at
// start to open a new sticker window for the reminder (top edge 32 pixels, right edge
// 32 pixels from the screen's, text, caption, next date, colour, shown modeless).
// Without a hook the text is not shown and a line is logged.
using StickerWindowHook = std::function<void(TReminder& reminder)>;
void setStickerWindowHook(StickerWindowHook hook);
const StickerWindowHook& stickerWindowHook();

// Whether the file is a program to start directly (an ELF file or a "#!" script with
// the execute bit); anything else is opened with the desktop's handler.
bool isProgramFile(const QString& path);

} // namespace core::reminders
