"""Stand-ins for the desktop's notification server and file manager on the test's
session bus, for the end-to-end tests. Every call they get is appended to LOG as
one JSON object a line: {"method": ..., "args": [...]}. Prints "ready" once it
owns its names, and runs until it is ended.

    fake_desktop_services.py LOG [--notifications] [--file-manager]
"""

import json
import sys

from gi.repository import Gio, GLib

NOTIFICATIONS = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>"""

FILE_MANAGER = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
    <method name="ShowFolders">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>"""

SERVICES = {
    "--notifications": ("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                        NOTIFICATIONS),
    "--file-manager": ("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                       FILE_MANAGER),
}


def main():
    log_path, wanted = sys.argv[1], sys.argv[2:]
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    pending = set()

    def called(_bus, _sender, _path, _interface, method, params, invocation):
        with open(log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"method": method, "args": params.unpack()}) + "\n")
        if method == "Notify":
            invocation.return_value(GLib.Variant("(u)", (1,)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("fake", "folivo tests", "1", "1.2")))
        else:
            invocation.return_value(None)

    def acquired(_bus, name):
        pending.discard(name)
        if not pending:
            print("ready", flush=True)

    def lost(_bus, name):
        print(f"could not own {name}", file=sys.stderr, flush=True)
        loop.quit()

    for flag in wanted:
        name, path, xml = SERVICES[flag]
        interface = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
        bus.register_object(path, interface, called, None, None)
        pending.add(name)
        Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                       acquired, lost)
    loop.run()
    sys.exit(1)


if __name__ == "__main__":
    main()
