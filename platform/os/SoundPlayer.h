// Playing a sound file without waiting for it: one player for the whole run.
#pragma once

#include <QString>

namespace platform::os {

// Starts playing the file and returns at once; a later sound stops an earlier one. Wave files
// always play; other kinds need the media player's GStreamer plugins. False, with 'error' saying
// why, when the file cannot be played on this system.
bool playSound(const QString& file, QString* error = nullptr);

} // namespace platform::os
