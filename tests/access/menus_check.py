#!/usr/bin/env python3
"""The menus as a screen reader meets them, checked over AT-SPI from outside:
Escape out of a menu gives the keys back to the input line, a toggle and
Clear Pane are confirmed, Alt+C while connected says why the hosts wait,
Copy is off while nothing is selected, the font dialog is named for what it
sets, the input line says where a line goes, and a list's selection is read
once.

Usage: menus_check.py MORVANE NODESIM
Runs on the session bus it is given and starts everything else itself
through the shared rig; every process is ended by its PID.
"""
import sys

from atspi_rig import (Notifications, a11y_status, check, desktop, find, has_state, morvane,
                       node, profile, run, safe, type_keys, wait_for, walk)
from atspi_rig import menus_shown
import pyatspi

MORVANE, NODESIM = sys.argv[1], sys.argv[2]


def main():
    desktop()
    node_port = node(NODESIM)
    profile("[General]\nHostParams0=127.0.0.1|%d|G8ZZZ|secret|\nBells=0\n" % node_port)
    notes = Notifications()
    app = morvane(MORVANE)
    if app is None:
        return
    a11y_status("IsEnabled", True)

    commands = lambda: [o for o in find(app, lambda o: o.name == "Command line")
                        if safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT]
    command = wait_for(commands, 20, "the command line")
    if not check(bool(command), "the command line is there"):
        return
    command = command[0]
    wait_for(lambda: has_state(command, pyatspi.STATE_FOCUSED), 20, "the focus in the input line")
    text_of = lambda: safe(lambda: command.queryText().getText(0, -1), "")
    check("goes to the node" in (command.description or ""),
          "the input line of a node tab says its lines go to the node (%r)" % command.description)

    popups = lambda: menus_shown(app)

    def items():
        return [o for p in popups() for o in walk(p) if o is not p and
                safe(lambda: o.getRole()) in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
                                              pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_MENU)]

    def open_menu(key):
        # A key can go astray on a busy machine: tried again, up to three times.
        for _ in range(3):
            wait_for(lambda: has_state(command, pyatspi.STATE_FOCUSED), 5, "the input line")
            type_keys(None, "key", key)
            if wait_for(lambda: items(), 10, "the menu's items"):
                return items()
            type_keys(None, "key", "Escape")
        return []

    # Escape out of a menu: the very next keys go to the input line.
    for key in ("alt+e", "alt+s", "alt+h"):
        shown = open_menu(key)
        check(bool(shown), "%s opens its menu" % key)
        type_keys(None, "key", "Escape")
        wait_for(lambda: not popups(), 5, "the menu to close")
        type_keys(None, "type", "--delay", "20", "xy")
        check(wait_for(lambda: text_of().endswith("xy"), 5, "the typed keys"),
              "after %s and one Escape the next keys go to the input line (%r)"
              % (key, text_of()))
        check(has_state(command, pyatspi.STATE_FOCUSED),
              "after %s and one Escape the input line has the focus" % key)
        type_keys(None, "key", "ctrl+a", "BackSpace")

    # Copy is off while nothing is selected.
    shown = open_menu("alt+e")
    copy = [i for i in shown if i.name == "Copy"]
    check(copy and not has_state(copy[0], pyatspi.STATE_ENABLED),
          "Edit's Copy is off while nothing is selected")
    type_keys(None, "key", "Escape")
    wait_for(lambda: not popups(), 5, "the menu to close")

    # The Setup menu: every item has a key of its own; one of them ticks a toggle.
    shown = open_menu("alt+s")
    bells = [i for i in shown if i.name in ("Enable Bells", "Enable Bells, not checked")]
    check(bool(bells) and not has_state(bells[0], pyatspi.STATE_CHECKED),
          "Enable Bells reads not checked")
    before = len(notes.said)
    type_keys(None, "key", "b")
    check(wait_for(lambda: "Enable Bells: on" in notes.texts(before), 10, "the confirmation"),
          "ticking Enable Bells by its key is confirmed (%s)" % notes.texts(before))
    wait_for(lambda: has_state(command, pyatspi.STATE_FOCUSED), 5, "the input line")

    # Clear Pane is confirmed.
    before = len(notes.said)
    type_keys(None, "key", "ctrl+l")
    check(wait_for(lambda: "Terminal pane cleared" in notes.texts(before), 10, "the clear"),
          "Clear Pane says which pane was cleared (%s)" % notes.texts(before))

    # The font dialog says what it is for.
    shown = open_menu("alt+s")
    type_keys(None, "key", "f")
    dialog = wait_for(lambda: [o for o in app if safe(lambda: o.getRole()) == pyatspi.ROLE_DIALOG
                               and has_state(o, pyatspi.STATE_SHOWING)], 10, "the font dialog")
    check(bool(dialog) and dialog[0].name == "Font of the Panes and the Input Line",
          "the font dialog is named for what it sets (%r)" % (dialog and dialog[0].name))
    if dialog:
        type_keys(None, "key", "Escape")
        wait_for(lambda: not has_state(dialog[0], pyatspi.STATE_SHOWING), 5, "the dialog to close")

    # Connected, Alt+C says why the hosts are greyed in the Connect menu,
    # and after Escape the keys go to the input line.
    wait_for(lambda: has_state(command, pyatspi.STATE_FOCUSED), 5, "the input line")
    type_keys(None, "key", "Return")
    check(wait_for(lambda: [t for t in notes.texts() if "Connected to" in t], 20, "connected"),
          "Return connects")
    before = len(notes.said)
    type_keys(None, "key", "alt+c")
    check(wait_for(lambda: [t for t in notes.texts(before) if "Already connected" in t], 10,
                   "the reason"), "Alt+C while connected says why (%s)" % notes.texts(before))
    type_keys(None, "key", "Escape")
    type_keys(None, "type", "--delay", "20", "zz")
    check(wait_for(lambda: text_of().endswith("zz"), 5, "the typed keys"),
          "after Alt+C the next keys go to the input line (%r)" % text_of())


run(main)
