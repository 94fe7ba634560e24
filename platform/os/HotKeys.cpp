// System-wide hot keys through X key grabs.
#include "platform/os/HotKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace os {
namespace {

constexpr unsigned kAltL = 0xffe9;    // XK_Alt_L
constexpr unsigned kNumLock = 0xff7f; // XK_Num_Lock
// Keeps only the eight modifier bits of an X key event's state (Shift, Lock, Control, Mod1 to
// Mod5) and drops the pointer-button bits above them.
constexpr quint16 kRelevantMods = 0xff;

// Null unless the Qt platform is xcb and a QGuiApplication exists. Every function here checks for
// null and then does nothing or returns false, and that is all isSupported() tests.
xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// One root window per screen of the display. Grabs, ungrabs and the activation message go to every
// one of them.
QList<xcb_window_t> roots(xcb_connection_t* c)
{
    QList<xcb_window_t> result;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        result.append(it.data->root);
    return result;
}

} // namespace

HotKeys::HotKeys(QObject* parent) : QObject(parent)
{
}

HotKeys::~HotKeys()
{
    unregisterAll();
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool HotKeys::isSupported()
{
    return connection() != nullptr;
}

// Alt and NumLock are not fixed bits: their ModN depends on the server's modifier map. The
// defaults Mod1 and Mod2 stay when there is no connection, no key symbols or no reply. When a key
// sits under several ModN, the highest one found wins.
void HotKeys::readModifierMap()
{
    xcb_connection_t* c = connection();
    m_altMask = XCB_MOD_MASK_1;
    m_numLockMask = XCB_MOD_MASK_2;
    if (!c)
        return;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    if (!syms)
        return;
    xcb_keycode_t* altCodes = xcb_key_symbols_get_keycode(syms, kAltL);
    xcb_keycode_t* numCodes = xcb_key_symbols_get_keycode(syms, kNumLock);
    auto* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (reply) {
        const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
        const int perMod = reply->keycodes_per_modifier;
        // The reply lists perMod keycodes for each of the eight modifiers in order, with 0 marking
        // an empty slot. For example, with perMod 4, modifier 3 (Mod1) is map[12] to map[15].
        auto holds = [&](int mod, const xcb_keycode_t* codes) {
            if (!codes)
                return false;
            for (int k = 0; k < perMod; ++k) {
                const xcb_keycode_t kc = map[mod * perMod + k];
                if (kc == 0)
                    continue;
                for (const xcb_keycode_t* p = codes; *p != XCB_NO_SYMBOL; ++p)
                    if (*p == kc)
                        return true;
            }
            return false;
        };
        // Modifiers 3 to 7 are Mod1 to Mod5.
        for (int mod = 3; mod < 8; ++mod) {
            // 1u << mod turns the modifier index into its state bit: index 3 gives 0x08 (Mod1),
            // and index 4 gives 0x10 (Mod2).
            if (holds(mod, altCodes))
                m_altMask = static_cast<quint16>(1u << mod);
            if (holds(mod, numCodes))
                m_numLockMask = static_cast<quint16>(1u << mod);
        }
        std::free(reply);
    }
    // The keycode lists and the reply are allocated by xcb with malloc, so they are released with
    // free. free(nullptr) does nothing when a keysym has no keycode.
    std::free(altCodes);
    std::free(numCodes);
    xcb_key_symbols_free(syms);
}

bool HotKeys::registerHotKey(int id, int modifiers, unsigned keysym)
{
    // Registering an id again first drops its old grab, so a failed re-registration leaves the id
    // unregistered.
    unregisterHotKey(id);
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    if (!m_filterInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    // The modifier map is read when the first key is registered. Later it is read again only on a
    // keyboard mapping change, in nativeEventFilter.
    if (m_keys.isEmpty())
        readModifierMap();
    Grab g;
    g.keysym = keysym;
    g.modifiers = modifiers;
    if (!grab(g))
        return false;
    m_keys.insert(id, g);
    return true;
}

bool HotKeys::grab(Grab& g)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    if (!syms)
        return false;
    // Only the first keycode that produces the keysym is grabbed. A keysym on no key gives 0 and
    // fails.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, g.keysym);
    g.keycode = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(syms);
    if (g.keycode == 0)
        return false;

    g.mask = 0;
    if (g.modifiers & Shift)
        g.mask |= XCB_MOD_MASK_SHIFT;
    if (g.modifiers & Control)
        g.mask |= XCB_MOD_MASK_CONTROL;
    if (g.modifiers & Alt)
        g.mask |= m_altMask;

    // The server matches a passive grab only on the exact modifier state, so each combination is
    // grabbed four times: plain, with CapsLock, with NumLock, and with both. For example,
    // Control+Alt with Alt on Mod1 and NumLock on Mod2 gives 0x0C, 0x0E, 0x1C and 0x1E.
    const QList<quint16> variants{0, XCB_MOD_MASK_LOCK, m_numLockMask,
                                  static_cast<quint16>(XCB_MOD_MASK_LOCK | m_numLockMask)};
    const QList<xcb_window_t> rootWindows = roots(c);
    bool refused = false;
    for (quint16 v : variants) {
        const quint16 mods = g.mask | v;
        for (xcb_window_t root : rootWindows) {
            xcb_void_cookie_t ck = xcb_grab_key_checked(c, 1, root, mods, g.keycode, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC);
            // xcb_request_check waits for the server's answer to each grab request, so a refusal
            // is known here rather than later as an asynchronous error.
            if (xcb_generic_error_t* err = xcb_request_check(c, ck)) {
                std::free(err); // BadAccess: another client holds it
                refused = true;
            }
        }
        // The first refused variant stops the loop and is not appended. The ungrab below releases
        // only the appended variants, and the whole registration fails.
        if (refused)
            break;
        g.grabbed.append(mods);
    }
    if (refused) {
        ungrab(g);
        g.grabbed.clear();
        return false;
    }
    xcb_flush(c);
    return true;
}

void HotKeys::ungrab(const Grab& g)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    for (xcb_window_t root : roots(c))
        for (quint16 mods : g.grabbed)
            xcb_ungrab_key(c, g.keycode, root, mods);
    xcb_flush(c);
}

void HotKeys::unregisterHotKey(int id)
{
    auto it = m_keys.find(id);
    if (it == m_keys.end())
        return;
    ungrab(*it);
    m_keys.erase(it);
}

void HotKeys::unregisterAll()
{
    for (const Grab& g : std::as_const(m_keys))
        ungrab(g);
    m_keys.clear();
}

bool HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Returning true swallows the event so Qt delivers it to no window. False lets it through.
    if (m_keys.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit of response_type only marks an event sent by another client, so it is masked off
    // before the type is compared.
    const quint8 type = ev->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        // The keyboard map changed: grab the same combinations under their new codes.
        QHash<int, Grab> keys = m_keys;
        unregisterAll();
        readModifierMap();
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            Grab g;
            g.keysym = it->keysym;
            g.modifiers = it->modifiers;
            if (grab(g))
                m_keys.insert(it.key(), g);
        }
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    // CapsLock and NumLock are cleared so that every lock variant compares equal to the plain
    // mask. For example, Control+Alt pressed with NumLock on gives state 0x1C, which becomes 0x0C
    // and matches.
    const quint16 state = key->state & kRelevantMods & ~(XCB_MOD_MASK_LOCK | m_numLockMask);
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it->keycode != key->detail || it->mask != state)
            continue;
        // Releases of a grabbed combination are swallowed too, but only a press records the time
        // and emits.
        if (type == XCB_KEY_PRESS) {
            m_lastTime = key->time;
            const int id = it.key();
            // Queued, so that a slot which registers or unregisters keys cannot change m_keys
            // while this loop runs over it.
            QMetaObject::invokeMethod(this, [this, id] { emit activated(id); }, Qt::QueuedConnection);
        }
        return true;
    }
    return false;
}

// Sends the EWMH _NET_ACTIVE_WINDOW client message to each root with the substructure masks, which
// is how a window manager receives such requests. A window id of 0 sends nothing.
void requestActivation(quintptr windowId, quint32 timestamp)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == 0)
        return;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
    if (!reply)
        return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(windowId);
    ev.type = reply->atom;
    ev.data.data32[0] = 2; // source: a pager or tool acting for the user, honoured by focus-stealing prevention
    ev.data.data32[1] = timestamp;
    // 0 here means the requester names no window of its own that is currently active.
    ev.data.data32[2] = 0;
    std::free(reply);
    for (xcb_window_t root : roots(c))
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

} // namespace os
