"""Drives folivo through the AT-SPI accessibility tree, as a screen reader or
a person with a keyboard would: controls are found by role and accessible
name, pressed through their Action interface, and read through their Text and
Table interfaces. Nothing here knows Qt's object names, so what a test finds
is what assistive technology finds.

Run under run_e2e.py, which provides the display, the session and
accessibility buses, the private folders and these variables:
FOLIVO_E2E_FOLIVO (the binary) and FOLIVO_E2E_ARTIFACTS (where screenshots go).

Every wait polls the tree until its condition holds or a timeout runs out; the
tree is read afresh on every poll, never from libatspi's cache, which nothing
here keeps up to date.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
import warnings

# pyatspi calls libatspi functions that newer releases mark deprecated; the
# warnings say nothing about the test.
warnings.filterwarnings("ignore", category=DeprecationWarning, module=r"pyatspi(\.|$)")

import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

# Generous: the tests may share two cores with a build.
TIMEOUT = float(os.environ.get("FOLIVO_E2E_TIMEOUT", "30"))
ARTIFACTS = os.environ.get("FOLIVO_E2E_ARTIFACTS") or os.getcwd()

# Nothing caches: a cached name or child list would only be refreshed by
# events, and nothing here runs the main loop that delivers them.
pyatspi.Registry.getDesktop(0).setCacheMask(pyatspi.cache.NONE)


class FolivoExited(AssertionError):
    pass


# ---- waiting ----------------------------------------------------------------


def wait_until(condition, what, timeout=None, explain=None):
    """Calls condition() until it returns something truthy and returns that.
    Fails with `what` once `timeout` seconds (default TIMEOUT) have passed,
    adding what explain(), if given, says about the state things were left in.

    A tree read while the application changes it may find an object gone;
    such errors count as "not yet" and are reported only on time-out."""
    timeout = TIMEOUT if timeout is None else timeout
    deadline = time.monotonic() + timeout
    interval = 0.01
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except GLib.Error as e:
            last_error = e
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            detail = f" (last error: {last_error.message})" if last_error else ""
            if explain is not None:
                try:
                    detail += f"; {explain()}"
                except GLib.Error as e:
                    detail += f"; (no more detail: {e.message})"
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        # A poll interval, not a pause: short at first, so a condition that
        # holds almost at once costs almost nothing.
        time.sleep(min(interval, remaining))
        interval = min(interval * 2, 0.2)


# ---- reading the tree -------------------------------------------------------


def _role_matches(acc, role):
    if role is None:
        return True
    if isinstance(role, str):
        return acc.getRoleName() == role
    return acc.getRole() == role


def _name_matches(acc, name):
    if name is None:
        return True
    if isinstance(name, re.Pattern):
        return name.fullmatch(acc.name or "") is not None
    return acc.name == name


def children(acc):
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]


def descendants(acc):
    """Every object below acc, depth first, in the order a reader meets them."""
    for child in children(acc):
        yield child
        yield from descendants(child)


def has_state(acc, state):
    return acc.getState().contains(state)


def is_showing(acc):
    return has_state(acc, pyatspi.STATE_SHOWING)


def is_enabled(acc):
    return has_state(acc, pyatspi.STATE_ENABLED) and has_state(acc, pyatspi.STATE_SENSITIVE)


def find_all(root, role=None, name=None, where=None, showing=True):
    """Objects below root of that role (a pyatspi.ROLE_* or its role name),
    with that accessible name (a string or an re.Pattern for the whole name),
    for which where(acc) is true, and that are on screen unless showing=False."""
    return [
        acc for acc in descendants(root)
        if _role_matches(acc, role) and _name_matches(acc, name)
        and (not showing or is_showing(acc)) and (where is None or where(acc))
    ]


def find(root, role=None, name=None, where=None, showing=True):
    """The only object find_all gives, None when there is none; more than one
    is an error, so a test cannot check one control while meaning another."""
    found = find_all(root, role, name, where, showing)
    if len(found) > 1:
        raise AssertionError(f"{len(found)} objects match {describe_query(role, name)} "
                             f"under {describe(root)}: {[describe(a) for a in found]}")
    return found[0] if found else None


def describe_query(role, name):
    parts = []
    if role is not None:
        parts.append(role if isinstance(role, str) else Atspi.role_get_name(int(role)))
    if name is not None:
        parts.append(repr(name.pattern if isinstance(name, re.Pattern) else name))
    return " ".join(parts) or "anything"


def describe(acc):
    try:
        return f"[{acc.getRoleName()} {acc.name!r}]"
    except GLib.Error:
        return "[an object that is gone]"


def text_of(acc):
    """The text a reader speaks for acc: its Text interface's content, or its
    accessible name when it has none."""
    try:
        text = acc.queryText()
    except NotImplementedError:
        return acc.name
    return text.getText(0, -1)


def extents(acc):
    """(x, y, width, height) on the screen."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def column_headers(table):
    """The column titles a reader announces. Qt answers the Table interface's
    header query through a cell, so a table without rows would have none
    there; the headers are also the table's children of that role."""
    return [text_of(h) for h in children(table)
            if h.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER]


def table_rows(table):
    """The table's cells, row by row, as the texts a reader speaks."""
    t = table.queryTable()
    return [[text_of(t.getAccessibleAt(r, c)) for c in range(t.nColumns)]
            for r in range(t.nRows)]


def action_names(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(acc, *names):
    """Performs the first of the named actions that acc offers."""
    offered = action_names(acc)
    for name in names:
        if name in offered:
            if not acc.queryAction().doAction(offered.index(name)):
                raise AssertionError(f"{describe(acc)} refused its {name!r} action")
            return
    raise AssertionError(f"{describe(acc)} offers none of {list(names)}; it offers {offered}")


def press(acc):
    """Presses a button (or anything with a press or click action) the way a
    screen reader does: through its Action interface, not the mouse."""
    do_action(acc, "Press", "press", "click")


def keys(*names):
    """Presses keys (xdotool names: Return, End, ctrl+q) on the X keyboard, as a
    person does: they go to whatever has the keyboard focus."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], stdin=subprocess.DEVNULL,
                   check=True, timeout=TIMEOUT)


def type_text(text):
    """Types text on the X keyboard, key by key, into whatever has the focus."""
    subprocess.run(["xdotool", "type", "--clearmodifiers", "--delay", "20", text],
                   stdin=subprocess.DEVNULL, check=True, timeout=TIMEOUT)


def dump_tree(acc, depth=0, out=None):
    """The tree below acc as indented lines: role, name, states that matter."""
    lines = [] if out is None else out
    try:
        flags = [s for s, st in (("showing", pyatspi.STATE_SHOWING),
                                 ("enabled", pyatspi.STATE_ENABLED),
                                 ("focused", pyatspi.STATE_FOCUSED),
                                 ("checked", pyatspi.STATE_CHECKED)) if has_state(acc, st)]
        lines.append(f"{'  ' * depth}{describe(acc)} {' '.join(flags)}")
        for child in children(acc):
            dump_tree(child, depth + 1, lines)
    except GLib.Error as e:
        lines.append(f"{'  ' * depth}<gone: {e.message}>")
    return lines if out is None else None


# ---- the screen -------------------------------------------------------------


def screenshot(name):
    """Saves the whole virtual screen as ARTIFACTS/name.png and returns the path."""
    path = os.path.join(ARTIFACTS, f"{name}.png")
    result = subprocess.run(["import", "-window", "root", path], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
    if result.returncode != 0:
        raise AssertionError(f"screenshot failed: {result.stdout.decode(errors='replace')}")
    return path


# ---- the application --------------------------------------------------------


def _dying_with_parent(argv):
    # Should the test process die without cleaning up, folivo goes with it.
    # setpriv execs argv in its own process, so the pid stays folivo's.
    # Found on the test's PATH: the one folivo is given may lack it.
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        return argv
    return [setpriv, "--pdeathsig", "KILL", "--", *argv]


class Folivo:
    """One running folivo, found in the accessibility registry by its pid."""

    _launches = 0

    def __init__(self, args=(), env=None):
        Folivo._launches += 1
        self.log_path = os.path.join(ARTIFACTS, f"folivo-{Folivo._launches}.log")
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.update(env or {})
        with open(self.log_path, "wb") as log:
            # Started in the private home, where its file chooser opens.
            self.proc = subprocess.Popen(
                _dying_with_parent([os.environ["FOLIVO_E2E_FOLIVO"], *args]),
                env=environment, cwd=environment["HOME"], stdin=subprocess.DEVNULL,
                stdout=log, stderr=log)
        try:
            self.app = wait_until(self._registered, "folivo to join the accessibility registry")
        except BaseException:
            self.close()
            raise

    def ended(self):
        """None while folivo runs; else how it ended, with the end of its output."""
        status = self.proc.poll()
        if status is None:
            return None
        how = (f"was killed by {signal.Signals(-status).name}" if status < 0
               else f"ended with status {status}")
        with open(self.log_path, errors="replace") as f:
            tail = f.read()[-2000:]
        return f"folivo {how}; the end of its output:\n{tail}"

    def _check_running(self):
        ended = self.ended()
        if ended:
            raise FolivoExited(ended)

    def _registered(self):
        self._check_running()
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.get_process_id() == self.proc.pid:
                return app
        return None

    def wait_for(self, role=None, name=None, where=None, within=None, timeout=None,
                 showing=True):
        """Waits until exactly one object below `within` (default: the whole
        application) matches, and returns it."""
        self._check_running()
        root = self.app if within is None else within

        def look():
            self._check_running()
            return find(root, role, name, where, showing)

        def near_misses():
            # The usual failure is a control whose name changed or went
            # missing: show what there is of that role instead.
            others = find_all(root, role, showing=False) if role is not None else []
            return f"found instead: {[describe(a) for a in others]}"

        return wait_until(look, f"{describe_query(role, name)} in {describe(root)}", timeout,
                          near_misses)

    def wait_gone(self, acc, timeout=None):
        """Waits until acc is no longer on screen (closed or hidden)."""

        def gone():
            self._check_running()
            try:
                return not is_showing(acc)
            except GLib.Error:
                return True

        wait_until(gone, f"{describe(acc)} to go", timeout)

    def wait_for_state(self, acc, state, present=True, timeout=None):
        """Waits until acc has (or, with present=False, lacks) the state."""

        def reached():
            self._check_running()
            return has_state(acc, state) == present

        wait_until(reached, f"{describe(acc)} to {'' if present else 'lose '}"
                            f"{Atspi.StateType(int(state)).value_nick}", timeout)

    def activate(self, window):
        """Gives window (a frame or dialog of folivo) the keyboard, as a window manager
        does when it is clicked. The test's display has no window manager, so a window
        does not get the keyboard back by itself once a dialog over it has closed."""
        if has_state(window, pyatspi.STATE_ACTIVE):
            return
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid),
             "--name", f"^{re.escape(window.name)}$"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=TIMEOUT)
        for window_id in found.stdout.split():
            subprocess.run(["xdotool", "windowfocus", "--sync", window_id],
                           stdin=subprocess.DEVNULL, check=True, timeout=TIMEOUT)
        self.wait_for_state(window, pyatspi.STATE_ACTIVE)

    def focus(self, acc):
        """Moves the keyboard focus to acc, as a reader's focus command does, in a
        window that has the keyboard."""
        window = acc
        while window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG):
            window = window.parent
        self.activate(window)
        if not acc.queryComponent().grabFocus():
            raise AssertionError(f"{describe(acc)} refused the focus")
        self.wait_for_state(acc, pyatspi.STATE_FOCUSED)

    def main_window(self, title="Folivo"):
        return self.wait_for(pyatspi.ROLE_FRAME, title, within=self.app)

    def capture(self, name):
        """A screenshot and a dump of the tree, for a failure's report."""
        paths = [screenshot(name)]
        tree = os.path.join(ARTIFACTS, f"{name}.tree.txt")
        with open(tree, "w") as f:
            f.write("\n".join(dump_tree(self.app)) + "\n")
        paths.append(tree)
        return paths

    def quit(self, item=re.compile(r"Quit\b.*"), timeout=None):
        """Quits as a person would, through the menu command, and returns the
        exit status once folivo has ended."""
        command = self.wait_for(pyatspi.ROLE_MENU_ITEM, item, showing=False)
        try:
            press(command)
        except GLib.Error:
            pass  # folivo may end before it answers; its exit status tells
        try:
            return self.proc.wait(TIMEOUT if timeout is None else timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("folivo did not end after its quit command") from None

    def close(self, timeout=10):
        """Ends folivo: SIGTERM, then SIGKILL if it lingers. Returns its status."""
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode


class FolivoTestCase(unittest.TestCase):
    """One folivo for all tests of the class, started with folivo_args. A
    failing test leaves a screenshot and a tree dump named after it."""

    folivo_args = ()

    @classmethod
    def folivo_env(cls):
        """Variables for the class's folivo besides the test session's; None for none."""
        return None

    @classmethod
    def setUpClass(cls):
        cls.folivo = Folivo(cls.folivo_args, env=cls.folivo_env())
        try:
            cls.window = cls.folivo.main_window()
        except BaseException:
            # unittest skips tearDownClass when this fails.
            cls._report(cls.folivo, f"{cls.__name__}.setUpClass")
            cls.folivo.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.folivo.close()

    def run(self, result=None):
        result = result if result is not None else self.defaultTestResult()
        failed_before = len(result.failures) + len(result.errors)
        super().run(result)
        if len(result.failures) + len(result.errors) > failed_before:
            self._report(self.folivo, self.id().rsplit(".", 1)[-1])
        return result

    @staticmethod
    def _report(folivo, name):
        # A crash shows in the test as a vanished object or a lost reply;
        # say what really happened.
        ended = folivo.ended()
        if ended:
            print(f"\n  {ended}", file=sys.stderr, flush=True)
            return
        try:
            for path in folivo.capture(name):
                print(f"\n  saved {path}", file=sys.stderr, flush=True)
        except Exception as e:  # the report of the failure itself matters more
            print(f"\n  no capture: {e}", file=sys.stderr, flush=True)


def main():
    """Runs the calling script's tests, as unittest.main does."""
    # unittest.main would otherwise reset the warning filters to show every
    # warning, pyatspi's deprecation notices included; "" keeps them as set.
    unittest.main(verbosity=2, warnings="")
