#!/usr/bin/python3
"""A media player on the session bus that only listens: it speaks MPRIS as desktop players do
and appends every command it receives to a file, one JSON object a line:

    {"interface": "org.mpris.MediaPlayer2.Player", "member": "PlayPause", "args": [],
     "monotonic_ns": 1234567890}

`monotonic_ns` is CLOCK_MONOTONIC when the command arrived, one clock for every network
namespace of the machine, so a benchmark can match it with the time its press was sent.

Reading properties is not recorded (controllers poll them); setting one is, as member "Set"
with the property's name and value. PlayPause, Play, Pause and Stop change PlaybackStatus and
announce it with PropertiesChanged, as a real player does.

    fake_player.py --record FILE [--name e2e] [--status Paused]

Prints "ready" once the bus name is owned; ends on SIGTERM or SIGINT.
"""

import argparse
import json
import signal
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ROOT = "org.mpris.MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"
PROPERTIES = "org.freedesktop.DBus.Properties"
PATH = "/org/mpris/MediaPlayer2"


class FakePlayer(dbus.service.Object):
    def __init__(self, bus, record_path, status):
        super().__init__(bus, PATH)
        self._record_path = record_path
        self._props = {
            ROOT: {
                "CanQuit": dbus.Boolean(False),
                "CanRaise": dbus.Boolean(False),
                "HasTrackList": dbus.Boolean(False),
                "Identity": dbus.String("End-to-end test player"),
                "SupportedUriSchemes": dbus.Array(["file", "http", "https"], signature="s"),
                "SupportedMimeTypes": dbus.Array(["video/mp4", "audio/mpeg"], signature="s"),
            },
            PLAYER: {
                "PlaybackStatus": dbus.String(status),
                "LoopStatus": dbus.String("None"),
                "Rate": dbus.Double(1.0),
                "Shuffle": dbus.Boolean(False),
                "Metadata": dbus.Dictionary({"mpris:trackid": dbus.ObjectPath(PATH + "/Track/1")}, signature="sv"),
                "Volume": dbus.Double(0.5),
                "Position": dbus.Int64(0),
                "MinimumRate": dbus.Double(1.0),
                "MaximumRate": dbus.Double(1.0),
                "CanGoNext": dbus.Boolean(True),
                "CanGoPrevious": dbus.Boolean(True),
                "CanPlay": dbus.Boolean(True),
                "CanPause": dbus.Boolean(True),
                "CanSeek": dbus.Boolean(True),
                "CanControl": dbus.Boolean(True),
            },
        }

    def _record(self, interface, member, *args):
        received = time.monotonic_ns()
        line = json.dumps({"interface": interface, "member": member, "args": [_plain(a) for a in args],
                           "monotonic_ns": received})
        with open(self._record_path, "a", encoding="utf-8") as record:
            record.write(line + "\n")

    def _set_status(self, status):
        if self._props[PLAYER]["PlaybackStatus"] == status:
            return
        self._props[PLAYER]["PlaybackStatus"] = dbus.String(status)
        self.PropertiesChanged(PLAYER, {"PlaybackStatus": dbus.String(status)}, [])

    # org.mpris.MediaPlayer2
    @dbus.service.method(ROOT)
    def Raise(self):
        self._record(ROOT, "Raise")

    @dbus.service.method(ROOT)
    def Quit(self):
        self._record(ROOT, "Quit")

    # org.mpris.MediaPlayer2.Player
    @dbus.service.method(PLAYER)
    def Next(self):
        self._record(PLAYER, "Next")

    @dbus.service.method(PLAYER)
    def Previous(self):
        self._record(PLAYER, "Previous")

    @dbus.service.method(PLAYER)
    def Pause(self):
        self._record(PLAYER, "Pause")
        self._set_status("Paused")

    @dbus.service.method(PLAYER)
    def PlayPause(self):
        self._record(PLAYER, "PlayPause")
        playing = self._props[PLAYER]["PlaybackStatus"] == "Playing"
        self._set_status("Paused" if playing else "Playing")

    @dbus.service.method(PLAYER)
    def Stop(self):
        self._record(PLAYER, "Stop")
        self._set_status("Stopped")

    @dbus.service.method(PLAYER)
    def Play(self):
        self._record(PLAYER, "Play")
        self._set_status("Playing")

    @dbus.service.method(PLAYER, in_signature="x")
    def Seek(self, offset):
        self._record(PLAYER, "Seek", offset)

    @dbus.service.method(PLAYER, in_signature="ox")
    def SetPosition(self, track, position):
        self._record(PLAYER, "SetPosition", track, position)

    @dbus.service.method(PLAYER, in_signature="s")
    def OpenUri(self, uri):
        self._record(PLAYER, "OpenUri", uri)

    @dbus.service.signal(PLAYER, signature="x")
    def Seeked(self, position):
        pass

    # org.freedesktop.DBus.Properties
    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        try:
            return self._props[interface][name]
        except KeyError:
            raise dbus.exceptions.DBusException(
                f"No property {name} on {interface}", name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dbus.Dictionary(self._props.get(interface, {}), signature="sv")

    @dbus.service.method(PROPERTIES, in_signature="ssv")
    def Set(self, interface, name, value):
        if name not in self._props.get(interface, {}):
            raise dbus.exceptions.DBusException(
                f"No property {name} on {interface}", name="org.freedesktop.DBus.Error.InvalidArgs")
        self._record(interface, "Set", name, value)
        self._props[interface][name] = value
        self.PropertiesChanged(interface, {name: value}, [])

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


def _plain(value):
    """A D-Bus value as JSON can hold it."""
    if isinstance(value, (dbus.Boolean,)):
        return bool(value)
    if isinstance(value, (dbus.Double,)):
        return float(value)
    if isinstance(value, (int,)):
        return int(value)
    if isinstance(value, (list, tuple)):
        return [_plain(v) for v in value]
    if isinstance(value, dict):
        return {str(k): _plain(v) for k, v in value.items()}
    return str(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--record", required=True, help="file the received commands are appended to")
    parser.add_argument("--name", default="e2e", help="the player's name: org.mpris.MediaPlayer2.NAME")
    parser.add_argument("--status", default="Paused", choices=["Playing", "Paused", "Stopped"])
    options = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    player = FakePlayer(bus, options.record, options.status)
    name = dbus.service.BusName(f"{ROOT}.{options.name}", bus, do_not_queue=True)
    loop = GLib.MainLoop()
    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signum, loop.quit)
    print("ready", flush=True)
    loop.run()
    del name, player


if __name__ == "__main__":
    sys.exit(main())
