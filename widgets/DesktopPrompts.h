// The model's questions, messages and busy state shown on the desktop: message boxes and the wait cursor.
// Vardelle and Dorvane lend it to the model at start.
#pragma once

#include "core/UserPrompts.h"

namespace widgets {

class DesktopPrompts : public core::UserPrompts {
public:
    // A question box (No by default) titled with the program's name.
    bool confirm(const QString& question) override;
    void message(const QString& text) override;
    // The wait cursor while any busy step runs.
    void setBusy(bool busy) override;
};

} // namespace widgets
