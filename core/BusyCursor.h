// The wait cursor while a long step runs in a program with a window.
#pragma once

namespace core {

// Shows the wait cursor from construction to destruction; does nothing without a GUI.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace core
