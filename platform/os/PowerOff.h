// Switching the computer off through the login manager (logind) on the system bus.
#pragma once

#include <QString>

namespace platform::os {

// Asks logind to power the machine off (the user's policy decides; nothing is raised
// here). True when the request was accepted; 'error' gets the bus error otherwise.
bool PowerOff(QString* error = nullptr);

} // namespace platform::os
