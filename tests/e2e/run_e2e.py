#!/usr/bin/python3
"""Runs one end-to-end window test in services of its own.

    run_e2e.py --folivo BIN --artifacts DIR TEST.py [ARGS...]

Starts a virtual X display, a private D-Bus session bus and on it the
accessibility bus with its registry, then runs TEST.py with an environment
that points at them and at private home, config, cache and temporary folders.
The session bus can start the accessibility bus and nothing else: no key store
(Secret Service), notification server or other desktop service, whatever the
machine has installed, so a test never depends on one.
Whatever happens to the test, every process started here or by the test
(folivo included) is ended before this returns, and the private folders go.

The test sees:
  DISPLAY, XAUTHORITY                the virtual display and its cookie
  DBUS_SESSION_BUS_ADDRESS           the private session bus
  FOLIVO_E2E_FOLIVO                  the folivo binary under test
  FOLIVO_E2E_ARTIFACTS               where screenshots and tree dumps go

Exit status: the test's; 77 (CTest's skip code) when Xvfb, xdotool or pyatspi
is not installed; 2 when a service could not be started.
"""

import argparse
import ctypes
import importlib.util
import os
import secrets
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
SETUP_FAILED = 2
# Generous: the machine that runs the tests may be busy building at the same time.
SERVICE_TIMEOUT = 60.0
# How long a process is given to end on SIGTERM before it is killed.
TERM_GRACE = 5.0

PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)

A11Y_BUS = "org.a11y.Bus"
A11Y_REGISTRY = "org.a11y.atspi.Registry"


class SetupError(Exception):
    pass


class Stopped(Exception):
    """SIGTERM, SIGINT or SIGHUP arrived: clean up and leave."""

    def __init__(self, signum):
        super().__init__(signal.Signals(signum).name)
        self.signum = signum


def missing_prerequisite():
    """What these tests need and this machine lacks, or None."""
    if shutil.which("Xvfb") is None:
        return "Xvfb (Debian package xvfb)"
    if shutil.which("xdotool") is None:
        return "xdotool (Debian package xdotool)"
    # Only look: importing pyatspi would connect to whatever accessibility bus
    # the calling environment has, before ours exists.
    try:
        import gi

        gi.require_version("Atspi", "2.0")
        found = importlib.util.find_spec("pyatspi") is not None
    except (ImportError, ValueError):
        found = False
    if not found:
        return f"pyatspi for {sys.executable} (Debian package python3-pyatspi)"
    return None


def dying_with_parent(argv):
    """argv run so that it is killed when this runner dies, even by SIGKILL
    (a CTest time-out), when nothing here gets to clean up.

    setpriv sets this on itself and then execs argv in the same process, so
    the pid stays argv's. (A preexec_fn could do it too, but is not safe
    once GLib's D-Bus thread runs in this process.)"""
    if shutil.which("setpriv") is None:
        return argv
    return ["setpriv", "--pdeathsig", "KILL", "--", *argv]


def start_announcing(what, make_argv, env, log):
    """Starts a server that writes one line to a descriptor once it accepts
    clients (Xvfb's -displayfd, dbus-daemon's --print-address) and returns
    the process and that line. make_argv gets the descriptor's number."""
    read_end, write_end = os.pipe()
    try:
        proc = subprocess.Popen(
            dying_with_parent(make_argv(write_end)),
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=log,
            stderr=log,
            pass_fds=(write_end,),
        )
    except OSError as e:
        os.close(read_end)
        raise SetupError(f"cannot start {what}: {e}") from e
    finally:
        os.close(write_end)
    try:
        deadline = time.monotonic() + SERVICE_TIMEOUT
        data = b""
        while b"\n" not in data:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise SetupError(f"{what} was not ready within {SERVICE_TIMEOUT:.0f} s")
            ready, _, _ = select.select([read_end], [], [], remaining)
            if ready:
                chunk = os.read(read_end, 4096)
                if not chunk:
                    raise SetupError(f"{what} ended (status {proc.wait()}) before it was ready")
                data += chunk
        return proc, data.split(b"\n", 1)[0].decode().strip()
    finally:
        os.close(read_end)


def write_cookie(path):
    """An X authority file with one random cookie. Its entry names no
    display (family "wild", empty number), so it fits whichever number
    the server picks; without one, any local user could use the display."""

    def field(data):
        return struct.pack(">H", len(data)) + data

    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "wb") as f:
        f.write(struct.pack(">H", 0xFFFF) + field(b"") + field(b"")
                + field(b"MIT-MAGIC-COOKIE-1") + field(secrets.token_bytes(16)))


def start_display(env, log):
    # -displayfd: the server takes the first free display number and tells
    # which once it accepts connections, so tests running side by side, or a
    # developer's own displays, never collide.
    proc, number = start_announcing(
        "Xvfb",
        lambda fd: ["Xvfb", "-displayfd", str(fd), "-auth", env["XAUTHORITY"],
                    "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
        env,
        log,
    )
    return proc, f":{number}"


def session_bus_config(root):
    """A session bus configuration whose only activatable service is the
    accessibility bus. The system's session configuration would start any
    service installed, a keyring daemon among them, on the first call."""
    services = os.path.join(root, "dbus-services")
    os.mkdir(services)
    data_dirs = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
    for folder in data_dirs.split(":"):
        source = os.path.join(folder, "dbus-1", "services", f"{A11Y_BUS}.service")
        if os.path.isfile(source):
            shutil.copy(source, services)
            break
    else:
        raise SetupError(f"no D-Bus service file for {A11Y_BUS} under {data_dirs} "
                         "(Debian package at-spi2-core)")
    path = os.path.join(root, "session-bus.conf")
    with open(path, "w") as f:
        f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
    return path


def start_session_bus(env, log, config):
    # A bus of our own rather than the caller's: a developer's desktop bus
    # would put the test beside their real applications and screen reader.
    # Its socket goes into the private runtime folder, which is removed
    # even when the bus had no chance to remove it.
    return start_announcing(
        "dbus-daemon",
        lambda fd: ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                    f"--address=unix:dir={env['XDG_RUNTIME_DIR']}", f"--print-address={fd}"],
        env,
        log,
    )


def start_accessibility(session_address):
    """Brings up the accessibility bus and its registry through D-Bus
    activation on our session bus, returning the accessibility bus address.

    Activation is how a desktop starts them too; both calls return only once
    the service answers, so there is nothing to poll. dbus-daemon starts them
    detached; this runner, as subreaper, adopts them, so the clean-up finds
    them, and they end by themselves should their bus go first."""
    from gi.repository import Gio, GLib

    timeout_ms = int(SERVICE_TIMEOUT * 1000)
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    try:
        session = Gio.DBusConnection.new_for_address_sync(session_address, flags, None, None)
        reply = session.call_sync(A11Y_BUS, "/org/a11y/bus", A11Y_BUS, "GetAddress", None,
                                  GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE,
                                  timeout_ms, None)
        a11y_address = reply.unpack()[0]
        a11y = Gio.DBusConnection.new_for_address_sync(a11y_address, flags, None, None)
        a11y.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "StartServiceByName", GLib.Variant("(su)", (A11Y_REGISTRY, 0)),
                       GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, timeout_ms, None)
        a11y.close_sync(None)
        session.close_sync(None)
    except GLib.Error as e:
        raise SetupError(f"accessibility bus or registry did not start: {e.message}") from e
    return a11y_address


def descendants(root_pid):
    """Every live process below root_pid, parents before children."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses; the fields after
        # its closing parenthesis are plain.
        fields = stat[stat.rindex(b")") + 2:].split()
        if fields[0] != b"Z":
            children.setdefault(int(fields[1]), []).append(int(entry))
    order, pending = [], [root_pid]
    while pending:
        pid = pending.pop(0)
        for child in children.get(pid, []):
            order.append(child)
            pending.append(child)
    return order


def reap():
    """Collects every ended child; as subreaper that includes orphans."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_everything():
    """Ends every process below this one: SIGTERM first so servers remove
    their sockets and lock files, SIGKILL for what is left after a grace."""
    me = os.getpid()
    # Blocked, SIGCHLD stays pending until sigtimedwait takes it.
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGCHLD])
    for sig, grace in ((signal.SIGTERM, TERM_GRACE), (signal.SIGKILL, TERM_GRACE)):
        for pid in descendants(me):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + grace
        while True:
            reap()
            left = descendants(me)
            if not left:
                return []
            if time.monotonic() >= deadline:
                break
            # Children ending raise SIGCHLD; waiting for it beats a timer.
            signal.sigtimedwait([signal.SIGCHLD], min(0.1, deadline - time.monotonic()))
    return descendants(me)


def private_environment(root, folivo, artifacts):
    """The caller's environment less anything that points at a desktop
    session, with private folders for everything a program writes."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                        "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER", "QT_QPA_PLATFORM",
                        "QT_ACCESSIBILITY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                        "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID")}
    for name, variable in (("home", "HOME"), ("config", "XDG_CONFIG_HOME"),
                           ("cache", "XDG_CACHE_HOME"), ("data", "XDG_DATA_HOME"),
                           ("runtime", "XDG_RUNTIME_DIR"), ("tmp", "TMPDIR")):
        path = os.path.join(root, name)
        os.mkdir(path, 0o700)
        env[variable] = path
    env["XAUTHORITY"] = os.path.join(root, "Xauthority")
    write_cookie(env["XAUTHORITY"])
    env.update({
        # The texts the tests compare are the English ones.
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "LANGUAGE": "",
        "FOLIVO_E2E_FOLIVO": folivo,
        "FOLIVO_E2E_ARTIFACTS": artifacts,
    })
    return env


def run(args):
    started = time.monotonic()
    os.makedirs(args.artifacts, exist_ok=True)
    for old in os.listdir(args.artifacts):
        path = os.path.join(args.artifacts, old)
        if os.path.isfile(path):
            os.unlink(path)
    root = tempfile.mkdtemp(prefix="folivo-e2e-")
    try:
        # The services get the private folders too: the accessibility bus
        # launcher puts its socket under XDG_RUNTIME_DIR when one is set.
        env = private_environment(root, os.path.abspath(args.folivo),
                                  os.path.abspath(args.artifacts))
        with open(os.path.join(args.artifacts, "services.log"), "wb") as log:
            xvfb, env["DISPLAY"] = start_display(env, log)
            # The session bus, and the accessibility services it starts, get
            # the display so the accessibility bus is also announced on it.
            _, env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(env, log,
                                                                   session_bus_config(root))
            a11y_address = start_accessibility(env["DBUS_SESSION_BUS_ADDRESS"])
            log.write(f"run_e2e: display {env['DISPLAY']}, session bus "
                      f"{env['DBUS_SESSION_BUS_ADDRESS']}, accessibility bus {a11y_address}\n"
                      .encode())
            log.flush()
            # -B: the helpers are imported from the source tree, which stays clean.
            test = subprocess.Popen(
                dying_with_parent([sys.executable, "-B", args.test, *args.test_args]),
                env=env, stdin=subprocess.DEVNULL)
            try:
                status = test.wait(max(1.0, args.timeout - (time.monotonic() - started)))
            except subprocess.TimeoutExpired:
                # Ending here, rather than being killed by CTest, leaves time
                # to show where the test hung and to clean up.
                shot = os.path.join(args.artifacts, "timeout.png")
                try:
                    subprocess.run(["import", "-window", "root", shot], env=env,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=30)
                except (OSError, subprocess.SubprocessError) as e:
                    shot = f"none ({e})"
                print(f"run_e2e: the test did not end within {args.timeout:g} s; "
                      f"the screen then: {shot}", file=sys.stderr)
                status = 1
            if xvfb.poll() is not None:
                print(f"run_e2e: Xvfb ended during the test (status {xvfb.returncode})",
                      file=sys.stderr)
                status = status or 1
            return status
    finally:
        # A second Ctrl-C must not cut the clean-up short.
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        survivors = end_everything()
        if survivors:
            print(f"run_e2e: processes still running after SIGKILL: {survivors}",
                  file=sys.stderr)
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--folivo", required=True, help="the folivo binary to test")
    parser.add_argument("--artifacts", required=True,
                        help="folder for screenshots and logs (emptied first)")
    parser.add_argument("--timeout", type=float, default=240,
                        help="seconds, services included, before the test is ended (default 240)")
    parser.add_argument("test", help="the Python test script")
    parser.add_argument("test_args", nargs=argparse.REMAINDER)
    args = parser.parse_args()

    missing = missing_prerequisite()
    if missing:
        print(f"SKIP: end-to-end window tests need {missing}, which is missing; "
              "scripts/setup.sh installs it")
        return SKIP
    if not os.access(args.folivo, os.X_OK):
        print(f"run_e2e: {args.folivo} is not an executable; build first", file=sys.stderr)
        return SETUP_FAILED

    # Orphans of anything started below (a daemon's own children whose
    # parent ended first) become ours, so the clean-up finds them all.
    if _libc.prctl(PR_SET_CHILD_SUBREAPER, 1) != 0:
        print("run_e2e: cannot become a subreaper; orphans may be missed", file=sys.stderr)

    def stop(signum, _frame):
        raise Stopped(signum)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)
    try:
        return run(args)
    except SetupError as e:
        print(f"run_e2e: {e}; see {args.artifacts}/services.log", file=sys.stderr)
        return SETUP_FAILED
    except Stopped as e:
        print(f"run_e2e: stopped by {e}", file=sys.stderr)
        return 128 + e.signum


if __name__ == "__main__":
    sys.exit(main())
