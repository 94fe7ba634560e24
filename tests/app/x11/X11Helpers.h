// Small helpers for whole-program tests on the private X server: raw key grabs, Vardelle's start and the
// clipboard.
#pragma once

#include "tests/support/ChildProcesses.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/X11Tools.h"

#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace x11_support {

// Whether a client of our own could grab the key "v" with the modifiers on the root window
// (the grab is released again at once). Only for when the program is not grabbing meanwhile:
// while the probe holds the grab, the program's own grab of it is refused.
inline bool canGrabV(quint16 modifiers)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, 0x76);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(syms);
    bool ok = false;
    if (code != 0) {
        xcb_generic_error_t* err = xcb_request_check(
            c, xcb_grab_key_checked(c, 1, root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        ok = err == nullptr;
        std::free(err);
        if (ok)
            xcb_ungrab_key(c, code, root, modifiers);
    }
    xcb_disconnect(c);
    return ok;
}

// Records, as the X server reports them, the times a window lost the input focus: every loss is seen,
// however short, where asking for the focus now and then would miss one between two questions.
class FocusWatch {
public:
    // Watches the window (its id as the X tools give it).
    explicit FocusWatch(const QString& window)
        : m_connection(xcb_connect(nullptr, nullptr)), m_window(window.toUInt())
    {
        const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
        if (!xcb_connection_has_error(m_connection))
            std::free(xcb_request_check(
                m_connection, xcb_change_window_attributes_checked(m_connection, m_window, XCB_CW_EVENT_MASK, &mask)));
    }
    ~FocusWatch() { xcb_disconnect(m_connection); }
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

    bool ok() const { return m_window != 0 && !xcb_connection_has_error(m_connection); }
    // Forgets the losses seen so far.
    void clear()
    {
        takeEvents();
        m_lost = 0;
    }
    // How many times the window lost the focus since the last clear(), up to what the server did before
    // this call.
    int losses()
    {
        takeEvents();
        return m_lost;
    }

private:
    void takeEvents()
    {
        // A round trip: every event the server made before it is in our queue afterwards.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
            if ((e->response_type & 0x7f) == XCB_FOCUS_OUT
                && reinterpret_cast<xcb_focus_out_event_t*>(e)->event == m_window)
                ++m_lost;
            std::free(e);
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    int m_lost = 0;
};

// Waits until Vardelle's main window shows, which it does at the end of its start (there is no tray
// on the test's X server). By then all its hot keys are grabbed, so probing them can no longer take
// one from under the program. Returns the window, empty when it did not show in time.
inline QString waitForMainWindow()
{
    return waitForWindow(QStringLiteral("^Vardelle$"), 30000);
}

// Starts xclip as the clipboard's owner with the text and waits until the clipboard holds it; the
// caller ends it. Null when xclip did not take the clipboard in time.
inline std::unique_ptr<QProcess> ownClipboard(const QByteArray& text)
{
    auto p = std::make_unique<QProcess>();
    testing_support::endWithTest(*p);
    p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!p->waitForStarted(30000))
        return nullptr;
    p->write(text);
    p->closeWriteChannel();
    const bool owned = testing_support::waitUntil([&] {
        return tool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
            == QString::fromUtf8(text);
    });
    return owned ? std::move(p) : nullptr;
}

// Shows a window of the test's own, standing for another program the user switches to, and returns its
// id once it is on the screen (empty when it did not come).
inline QString showOtherProgram(QWidget& window)
{
    window.setWindowTitle(QStringLiteral("Other program"));
    window.resize(200, 100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 60000))
        return {};
    return QString::number(window.winId());
}

// The name of the window that is active for the window manager.
inline QString activeWindowName()
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

} // namespace x11_support
