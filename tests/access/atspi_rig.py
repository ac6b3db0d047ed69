"""The rig the AT-SPI checks share: an X server, the accessibility bus, a
window manager, the node simulator and Morvane, every process ended by its
PID; checks counted and reported; what is said collected as Orca would
present it.

A check script calls desktop(), then node() and profile() as it needs, then
morvane(), runs its checks with check(), and ends with finish().
"""
import os
import socket
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402,F401
import pyatspi  # noqa: E402

started = []
failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
        print("PASS   :", what, flush=True)
    else:
        failures.append(what)
        print("FAIL!  :", what, flush=True)
    return condition


def start(args, **kwargs):
    process = subprocess.Popen(args, **kwargs)
    started.append(process)
    return process


def stop_all():
    for process in reversed(started):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def pump(seconds=0.0):
    """Runs the event loop: AT-SPI events reach the listeners."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.005)


def wait_for(condition, seconds, what):
    """Waits for `condition` with a deadline; the condition is the fact."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        value = condition()
        if value:
            return value
        time.sleep(0.01)
    pump()
    value = condition()
    if not value:
        print("   timed out waiting for", what, flush=True)
    return value


def dbus_send(*args):
    return subprocess.run(["dbus-send", "--session", "--print-reply"] + list(args),
                          capture_output=True, text=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def walk(obj, depth=0):
    """Every object under `obj`, depth first, in the order the tree gives."""
    if obj is None or depth > 40:
        return
    yield obj
    try:
        count = obj.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def find(root, predicate):
    return [o for o in walk(root) if safe(lambda: predicate(o))]


def safe(f, default=None):
    try:
        return f()
    except Exception:
        return default


def states(obj):
    return safe(lambda: obj.getState(), None)


def has_state(obj, state):
    s = states(obj)
    return bool(s and s.contains(state))


class Notifications:
    """What Orca would present at once: notifications reported shown."""

    def __init__(self):
        self.said = []
        Notifications.all = self  # for run()'s listing of what was said
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:showing")

    def on_event(self, event):
        if not event.detail1:
            return
        if safe(lambda: event.source.getRole()) != pyatspi.ROLE_NOTIFICATION:
            return
        self.said.append((time.monotonic(), safe(lambda: event.source.name, "")))

    def texts(self, since=0):
        return [text for _, text in self.said[since:]]


class TextInserts:
    """Text arriving in the panes, to time what is said from it."""

    def __init__(self):
        self.inserts = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:text-changed:insert")

    def on_event(self, event):
        self.inserts.append((time.monotonic(), safe(lambda: event.source.name, ""),
                             str(event.any_data)))


def type_keys(window_id, *keys):
    subprocess.run(["xdotool"] + list(keys), check=True)


def named(app, name):
    """Every object of `app` named `name`."""
    return find(app, lambda o: o.name == name)


def menus_shown(app):
    """The popup menus of `app` that are showing."""
    return [o for o in walk(app) if safe(lambda: o.getRole()) == pyatspi.ROLE_POPUP_MENU
            and has_state(o, pyatspi.STATE_SHOWING)]


def close_menus(app):
    """Closes the menus shown, one Escape at a time, each once the last one
    has been taken."""
    for _ in range(4):
        if not menus_shown(app):
            return
        type_keys(None, "key", "Escape")
        wait_for(lambda: not menus_shown(app), 2, "the menu to close")

def a11y_status(prop, on):
    """Sets org.a11y.Status IsEnabled or ScreenReaderEnabled, as Orca does."""
    dbus_send("--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
              "string:org.a11y.Status", "string:" + prop,
              "variant:boolean:" + ("true" if on else "false"))


def desktop(size="1280x1024x24"):
    """An X server kept alive without clients (or Qt loses the bus), the
    accessibility bus with both status flags off, and a window manager so
    that windows are activated as on a desktop."""
    read_end, write_end = os.pipe()
    start(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
           "-screen", "0", size], pass_fds=(write_end,),
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        display += chunk
    os.environ["DISPLAY"] = ":" + display.decode().strip()

    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    owner = lambda: "true" in dbus_send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus.NameHasOwner",
                                        "string:org.a11y.Bus").stdout
    if not wait_for(owner, 20, "the accessibility bus"):
        raise SystemExit("no accessibility bus")
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        a11y_status(prop, False)

    start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wm = lambda: "window id" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    wait_for(wm, 20, "the window manager")


def scratch():
    return os.environ.get("MORVANE_TEST_TMP", "/tmp")


def node(nodesim, *args):
    """Starts the node simulator on a free port; returns the port."""
    process = start([nodesim, "--port", "0"] + list(args), stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    return int(line.strip().rsplit(":", 1)[1])


def profile(text):
    """Writes Morvane's settings file in the isolated config folder."""
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Vantorel")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "MORVANE.conf"), "w") as f:
        f.write(text)


def morvane(binary, *args):
    """Starts Morvane on the accessibility bus; returns its application
    object, or None (a failed check) when it does not appear."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    start([binary] + list(args), env=env, stdout=subprocess.DEVNULL,
          stderr=open(os.path.join(scratch(), "morvane.err"), "w"))
    desktop_root = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in desktop_root if safe(lambda: a.name) == "morvane"),
                                None), 30, "Morvane on the accessibility bus")
    check(app is not None, "Morvane is on the accessibility bus")
    return app


def run(scenario):
    """Runs `scenario`, ends every process, prints the totals and exits
    with the result: a broken step is a failure, reported as such."""
    try:
        scenario()
    except Exception as error:
        import traceback
        traceback.print_exc()
        failures.append("the check ran to its end: %s" % error)
    finally:
        stop_all()
    if os.environ.get("MORVANE_A11Y_VERBOSE") and hasattr(Notifications, "all"):
        for at, text in Notifications.all.said:
            print("said:", repr(text))
    print("Totals: %d passed, %d failed" % (passed, len(failures)))
    sys.exit(1 if failures else 0)
