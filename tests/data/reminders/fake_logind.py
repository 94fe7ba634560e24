#!/usr/bin/python3
# A stand-in for logind on a private bus: records Manager.PowerOff calls on stdout.
# The first call is accepted; every later one is refused as not authorised.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])


class Manager(dbus.service.Object):
    calls = 0

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="b", out_signature="")
    def PowerOff(self, interactive):
        Manager.calls += 1
        sys.stdout.write("PowerOff %s\n" % bool(interactive))
        sys.stdout.flush()
        if Manager.calls > 1:
            raise dbus.exceptions.DBusException("Not allowed here", name="org.freedesktop.DBus.Error.AccessDenied")


name = dbus.service.BusName("org.freedesktop.login1", bus)
manager = Manager(bus, "/org/freedesktop/login1")
sys.stdout.write("READY\n")
sys.stdout.flush()
GLib.MainLoop().run()
