"""The lists and tables as a screen reader meets them, over AT-SPI: the
Keyboard Shortcuts table opens on its first row and Tab leaves it for Close;
the Callers list reads its cells with their column names and stays quiet
behind a caller's window while callers hang up, whose leaving is said; saving
the Listen settings says that Morvane listens."""
import socket
import sys

from atspi_rig import (Notifications, a11y_status, check, desktop, free_port,
                       has_state, morvane, node, profile, run, safe, type_keys, wait_for,
                       walk)
from atspi_rig import named as find_named
import pyatspi

MORVANE, NODESIM = sys.argv[1], sys.argv[2]


class Focus:
    """Every object that took the focus, in order."""

    def __init__(self):
        self.taken = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        if event.detail1:
            self.taken.append(event.source)


def window_of(obj):
    for _ in range(40):
        parent = safe(lambda: obj.parent)
        if parent is None or safe(lambda: parent.getRole()) == pyatspi.ROLE_APPLICATION:
            return obj
        obj = parent
    return obj


def main():
    desktop()
    node_port = node(NODESIM)
    listen_port = free_port()
    profile("[General]\nHostParams0=127.0.0.1|%d|G8ZZZ|secret|\n"
            "listenEnable=true\nlistenPort=%d\nSpeakNewText=1\n" % (node_port, listen_port))
    notes = Notifications()
    focus = Focus()
    app = morvane(MORVANE)
    if app is None:
        return
    a11y_status("IsEnabled", True)
    named = lambda name: find_named(app, name)
    wait_for(lambda: named("Command line"), 20, "the command line")

    def dialog_named(title):
        return wait_for(lambda: [o for o in app if safe(lambda: o.name) == title and
                                 has_state(o, pyatspi.STATE_SHOWING)], 10, title)

    def focused_in(window):
        return [o for o in walk(window) if has_state(o, pyatspi.STATE_FOCUSED)]

    def cell_focused(window, name):
        return wait_for(lambda: [o for o in focused_in(window)
                                 if safe(lambda: o.getRole()) == pyatspi.ROLE_TABLE_CELL
                                 and o.name == name], 10, "the cell " + name)

    # Keyboard Shortcuts: the first row is where the keyboard is, the first
    # Down goes to the second, Tab reaches Close.
    shortcuts = []
    focus_before = len(focus.taken)
    for _ in range(3):
        type_keys(None, "key", "alt+h")
        wait_for(lambda: named("Keyboard Shortcuts"), 5, "the Help menu")
        type_keys(None, "key", "Return")
        shortcuts = dialog_named("Keyboard Shortcuts")
        if shortcuts:
            break
        type_keys(None, "key", "Escape")
    check(bool(shortcuts), "Keyboard Shortcuts opens from the Help menu")
    if shortcuts:
        table = shortcuts[0]
        check(cell_focused(table, "Return"), "the first row has the focus on opening")
        # Told, not only set: Orca reads what the last focus event names, and
        # Qt tells the row before the table, whose own name holds no row.
        last_told = lambda: focus.taken[-1] if len(focus.taken) > focus_before else None
        told = wait_for(lambda: safe(lambda: last_told().getRole()) == pyatspi.ROLE_TABLE_CELL
                        and safe(lambda: last_told().name) == "Return", 10, "the row told last")
        check(told, "opening the table tells its first row last (%s)"
              % [(safe(lambda: o.getRoleName()), safe(lambda: o.name))
                 for o in focus.taken[focus_before:]])
        type_keys(None, "key", "Down")
        check(cell_focused(table, "Up, Down"), "the first Down goes to the second row")
        type_keys(None, "key", "Tab")
        close = wait_for(lambda: [o for o in focused_in(table)
                                  if safe(lambda: o.getRole()) == pyatspi.ROLE_PUSH_BUTTON],
                         10, "a button")
        check(close and close[0].name == "Close", "Tab leaves the table for Close (%s)"
              % [o.name for o in close or []])
        type_keys(None, "key", "Escape")
        wait_for(lambda: not has_state(table, pyatspi.STATE_SHOWING), 5, "the dialog to close")

    # Two callers, and their list.
    peers = []
    for call in (b"G4AAA", b"G4BBB"):
        before = len(notes.said)
        peer = socket.create_connection(("127.0.0.1", listen_port))
        peer.sendall(call + b"\r")
        peers.append(peer)
        check(wait_for(lambda: "Incoming call from %s" % call.decode() in
                       "\n".join(notes.texts(before)), 10, "the caller"),
              "%s is announced" % call.decode())
    main_window = wait_for(lambda: [o for o in app if safe(lambda: o.name, "").startswith(
        "Morvane")], 10, "the main window")
    subprocess_activate("^Morvane")
    callers = []
    for _ in range(3):
        wait_for(lambda: [o for o in focus.taken[-1:] if o.name == "Command line"], 5,
                 "the main window's input line")
        type_keys(None, "key", "alt+l")
        wait_for(lambda: named("Callers..."), 5, "the Listen menu")
        type_keys(None, "key", "Down", "Return")
        callers = dialog_named("Callers")
        if callers:
            break
        type_keys(None, "key", "Escape")
    check(bool(callers), "the Callers list opens from the Listen menu")
    if callers:
        listing = callers[0]
        check(cell_focused(listing, "Call: G4BBB"), "the newest caller's row has the focus, "
              "its cells read with their column names")
        cells = [o.name for o in walk(listing) if safe(lambda: o.getRole()) ==
                 pyatspi.ROLE_TABLE_CELL]
        check("Port: %d" % listen_port in cells and "By: TCP" in cells,
              "the list says the port and that the callers came by TCP (%s)" % cells)

        # In the first caller's window, both hang up: the list behind
        # follows, and says nothing by taking the focus.
        subprocess_activate("Call G4AAA$")
        check(wait_for(lambda: [o for o in focus.taken[-1:] if o.name == "Command line to G4AAA"],
                       10, "the caller's input line"), "the caller's window has the keyboard")
        taken = len(focus.taken)
        before = len(notes.said)
        for peer in peers:
            peer.close()
        left = lambda: len([o for o in walk(listing) if safe(lambda: o.name) == "State: left"])
        check(wait_for(lambda: left() == 2, 10, "both callers to be listed as left"),
              "the list shows both callers left")
        said = lambda: "\n".join(notes.texts(before))
        check(wait_for(lambda: "G4AAA has left" in said() and "G4BBB has left" in said(), 10,
                       "the leaving"), "each caller's leaving is said (%r)" % said())
        stolen = [o.name for o in focus.taken[taken:] if window_of(o) == listing]
        check(not stolen, "the Callers list behind takes no focus as callers leave (%s)" % stolen)
        check(focused_in(window_of(focus.taken[-1])) and
              focus.taken[-1].name == "Command line to G4AAA",
              "the focus stays in the caller's window")

    # Listen settings saved: whether Morvane listens is said.
    subprocess_activate("^Morvane")
    dialog = []
    for _ in range(3):
        wait_for(lambda: [o for o in focus.taken[-1:] if o.name == "Command line"], 5,
                 "the main window's input line")
        type_keys(None, "key", "alt+l")
        wait_for(lambda: named("Callers..."), 5, "the Listen menu")
        type_keys(None, "key", "Return")
        dialog = wait_for(lambda: [o for o in app if safe(lambda: o.getRole()) ==
                                   pyatspi.ROLE_DIALOG and has_state(o, pyatspi.STATE_SHOWING)
                                   and o.name != "Callers"], 10, "the listen dialog")
        if dialog:
            break
        type_keys(None, "key", "Escape")
    check(bool(dialog), "the listen dialog opens")
    if dialog:
        before = len(notes.said)
        type_keys(None, "key", "Return")  # Save, the default button
        check(wait_for(lambda: "Listening on port %d" % listen_port in "\n".join(
            notes.texts(before)), 10, "the outcome"), "saving says Listening on port %d (%r)"
              % (listen_port, notes.texts(before)))
    del main_window


def subprocess_activate(title):
    """Brings the window whose title matches `title` to the front."""
    import subprocess
    found = subprocess.run(["xdotool", "search", "--name", title], capture_output=True,
                           text=True).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowactivate", "--sync", found[-1]], check=False)


run(main)
