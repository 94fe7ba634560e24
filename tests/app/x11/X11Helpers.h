// Small helpers for whole-program tests on the private X server: the X tools and raw key grabs.
#pragma once

#include "tests/support/X11Tools.h"

#include <QProcess>
#include <QtGlobal>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace x11_support {

// Whether a client of our own could grab the key "v" with the modifiers on the root window
// (the grab is released again at once).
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

} // namespace x11_support
