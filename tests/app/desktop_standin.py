#!/usr/bin/python3
"""Stand-in desktop services on the session bus for the capture tests.

Owns org.freedesktop.portal.Desktop (Screenshot) and org.freedesktop.Notifications. The portal
answers every interactive Screenshot request with the picture file given, or with a cancel when
the file is "--cancel". Prints "ready" once both names are owned, then one line per call:
"screenshot interactive=<0|1>" and "notify <summary>".
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL_PATH = "/org/freedesktop/portal/desktop"


def say(line):
    print(line, flush=True)


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus, picture):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.picture = picture
        self.requests = []

    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Screenshot(self, parent_window, options, sender=None):
        token = str(options.get("handle_token", "t"))
        say("screenshot interactive=%d" % (1 if options.get("interactive", False) else 0))
        path = "%s/request/%s/%s" % (PORTAL_PATH, sender[1:].replace(".", "_"), token)
        request = Request(self.bus, path)
        self.requests.append(request)

        def answer():
            if self.picture == "--cancel":
                request.Response(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
            else:
                uri = "file://" + self.picture
                request.Response(dbus.UInt32(0), dbus.Dictionary({"uri": uri}, signature="sv"))
            return False

        # The answer comes after the call's reply, as from a desktop where the user picks a region.
        GLib.timeout_add(100, answer)
        return dbus.ObjectPath(path)


class Notifications(dbus.service.Object):
    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        say("notify " + summary)
        return dbus.UInt32(1)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    names = [dbus.service.BusName("org.freedesktop.portal.Desktop", bus),
             dbus.service.BusName("org.freedesktop.Notifications", bus)]
    portal = Portal(bus, sys.argv[1])
    notifications = Notifications(bus, "/org/freedesktop/Notifications")
    say("ready")
    GLib.MainLoop().run()
    del names, portal, notifications


if __name__ == "__main__":
    main()
