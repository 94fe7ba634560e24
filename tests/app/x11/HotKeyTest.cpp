// The global hot keys on a real X server: held while Vardelle runs, free after it ends.
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace testing_support;
using x11_support::canGrabV;
using x11_support::waitForMainWindow;

namespace {

constexpr quint16 kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr quint16 kAlt = XCB_MOD_MASK_1;

TEST(HotKeys, BothCombinationsAreHeldWithTheLockVariantsAndFreedAtTheEnd)
{
    ASSERT_TRUE(canGrabV(kCtrlAlt)) << "the X server is not fresh";
    ProgramFolder folder;
    auto p = folder.start(QStringLiteral("Vardelle"));
    ASSERT_FALSE(waitForMainWindow().isEmpty()) << "the start did not end";
    for (quint16 mods : {kCtrlAlt, kAlt}) {
        for (int lock : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)}) {
            EXPECT_FALSE(canGrabV(quint16(mods | lock))) << "modifiers " << (mods | lock);
        }
    }
    EXPECT_TRUE(canGrabV(XCB_MOD_MASK_CONTROL)) << "Ctrl+V must stay free";
    ASSERT_TRUE(terminateAndWait(*p));
    // The server frees the grabs once it has seen the program go.
    EXPECT_TRUE(waitUntil([] { return canGrabV(kCtrlAlt) && canGrabV(kAlt); }));
}

// A combination another program holds is skipped; the other one still works, and the program runs.
TEST(HotKeys, CombinationHeldElsewhereIsSkipped)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, 0x76);
    const xcb_keycode_t code = codes[0];
    std::free(codes);
    xcb_key_symbols_free(syms);
    xcb_generic_error_t* err = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root, kAlt, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(err, nullptr);

    ProgramFolder folder;
    auto p = folder.start(QStringLiteral("Vardelle"));
    ASSERT_FALSE(waitForMainWindow().isEmpty()) << "the start did not end";
    EXPECT_FALSE(canGrabV(kCtrlAlt));
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_TRUE(terminateAndWait(*p));
    xcb_disconnect(c);
}

} // namespace
