// What due reminders need of the desktop session: the document handler, switching off and sound.
#pragma once

// Lends the reminders the desktop's document handler, logind's power-off and the sound player.
void lendReminderDesktopServices();
