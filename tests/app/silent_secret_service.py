#!/usr/bin/python3
# A secret service that never answers: owns org.freedesktop.secrets on the session bus and drops
# every method call addressed to it. Writes one line to the file descriptor given as its argument
# once it owns the name.
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.secrets"

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
ours = {NAME, bus.get_unique_name()}


def drop_calls(connection, message, incoming):
    if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL and message.get_destination() in ours:
        return None
    return message


def acquired(connection, name):
    ready = int(sys.argv[1])
    os.write(ready, b"ready\n")
    os.close(ready)


bus.add_filter(drop_calls)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, None)
GLib.MainLoop().run()
