// System-wide hot keys: passive key grabs on the X server's root windows.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QObject>

namespace os {

class HotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum Modifier { Shift = 1, Control = 2, Alt = 4 };

    explicit HotKeys(QObject* parent = nullptr);
    ~HotKeys() override;

    // True when the display allows global key grabs (an X11 display).
    static bool isSupported();

    // Grabs the combination of 'modifiers' (Modifier flags) and the key symbol 'keysym'
    // (an X key symbol such as 0x76 for "v"), also with NumLock and CapsLock on.
    // False when the combination cannot be had: no X display, or another program holds it.
    bool registerHotKey(int id, int modifiers, unsigned keysym);
    void unregisterHotKey(int id);
    void unregisterAll();
    bool isRegistered(int id) const { return m_keys.contains(id); }

    // The server time of the last hot-key press (0 before the first).
    quint32 lastTimestamp() const { return m_lastTime; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Emitted from the event loop, never from inside the event filter.
    void activated(int id);

private:
    struct Grab {
        unsigned keysym = 0;
        int modifiers = 0;
        quint8 keycode = 0;
        quint16 mask = 0;
        QList<quint16> grabbed; // the lock variants actually held
    };
    bool grab(Grab& g);
    void ungrab(const Grab& g);
    void readModifierMap();

    QHash<int, Grab> m_keys;
    quint16 m_altMask = 0;
    quint16 m_numLockMask = 0;
    quint32 m_lastTime = 0;
    bool m_filterInstalled = false;
};

// Asks the window manager to activate the window (the X11 form of bringing it to the
// foreground); 'timestamp' is the server time of the user action that asked for it.
void requestActivation(quintptr windowId, quint32 timestamp);

} // namespace os
