#!/usr/bin/env python3
"""Morvane as a screen reader meets it: started under Xvfb with the
accessibility bus, a window manager and a simulated node, and checked over
AT-SPI from outside. Names and roles of the panes, what is said of node
text, monitor text and an inbound caller, the line edits' text queries, the
focus, the tab names and the dialog fields.

Usage: screenreader_check.py MORVANE NODESIM
Runs on the session bus it is given (run-isolated.sh keyring gives a private
one with a throwaway keyring) and starts everything else itself; every
process it starts is ended by its PID.
"""
import os
import socket
import sys
import time

from atspi_rig import (Notifications, TextInserts, a11y_status, check, desktop,
                       free_port, has_state, morvane, node, profile, pump, run, safe,
                       scratch, type_keys, wait_for, walk, find)
from atspi_rig import named as find_named, close_menus as close_all_menus, menus_shown
import pyatspi

MORVANE, NODESIM = sys.argv[1], sys.argv[2]


def main():
    desktop()

    # The node, its monitor frames quick, and a profile that reaches it.
    files = os.path.join(scratch(), "node-files")
    received = os.path.join(scratch(), "received")
    os.makedirs(files, exist_ok=True)
    os.makedirs(received, exist_ok=True)
    with open(os.path.join(files, "notes.txt"), "w") as f:
        f.write("packet notes\n" * 100)
    node_port = node(NODESIM, "--monitor-interval", "20", "--files", files)
    listen_port = free_port()
    profile("[General]\nHostParams0=127.0.0.1|%d|G8ZZZ|secret|\n"
            "listenEnable=true\nlistenPort=%d\nYAPPPath=%s\n"
            % (node_port, listen_port, received))

    notes = Notifications()
    inserts = TextInserts()
    app = morvane(MORVANE)
    if app is None:
        return

    named = lambda name: find_named(app, name)
    wait_for(lambda: named("Command line"), 20, "the command line")

    # Orca started by hand sets IsEnabled alone: that is enough for new text
    # to be spoken, and Morvane says once how to stop it. Off and on again,
    # nothing more is said of it (the welcome below comes after).
    hint = lambda: [t for t in notes.texts() if "Speak New Text" in t]
    a11y_status("IsEnabled", True)
    check(wait_for(hint, 10, "the hint"), "IsEnabled alone turns speaking on, and how to turn "
          "it off is said (%s)" % hint())
    check(any("Setup menu" in t and "Alt+S" in t for t in hint()),
          "the hint names the menu and its key")
    a11y_status("IsEnabled", False)
    a11y_status("IsEnabled", True)

    # Names, descriptions, roles and screen order.
    texts = lambda name: [o for o in named(name) if safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT]
    terminal = texts("Terminal")
    monitor = texts("Monitor")
    command = texts("Command line")
    check(len(terminal) == 1 and terminal[0].description, "one pane is named Terminal, described")
    check(len(monitor) == 1 and monitor[0].description, "one pane is named Monitor, described")
    check(len(command) == 1 and command[0].description, "the input line is named Command line")
    if not (terminal and monitor and command):
        return
    terminal, monitor, command = terminal[0], monitor[0], command[0]
    order = [o.name for o in walk(app) if o in (terminal, monitor, command)]
    check(order == ["Monitor", "Terminal", "Command line"], "the tree lists monitor, terminal, "
          "input line, as the screen shows them (%s)" % order)
    check(has_state(terminal, pyatspi.STATE_FOCUSABLE) and
          not has_state(terminal, pyatspi.STATE_EDITABLE), "the terminal pane is read-only and "
          "takes the focus")

    # The focus: the input line, and nothing focused that is not showing.
    focused = lambda: [o for o in walk(app) if has_state(o, pyatspi.STATE_FOCUSED)]
    wait_for(lambda: has_state(command, pyatspi.STATE_FOCUSED), 20, "the focus in the input line")
    check(has_state(command, pyatspi.STATE_FOCUSED), "the input line has the focus at start")
    hidden_focus = [(o.name, o.getRoleName()) for o in focused()
                    if not has_state(o, pyatspi.STATE_SHOWING)]
    check(not hidden_focus, "no object is focused without being showing %s" % hidden_focus)

    # Return in the empty input line connects to the host used last, as a
    # new user would. The login's welcome is said; then a node line: one
    # message, within a second of its text, without the echo.
    type_keys(None, "key", "Return")
    check(wait_for(lambda: any("Welcome" in t for t in notes.texts()), 20, "the welcome"),
          "the node's welcome is said")
    wait_for(lambda: any("Connected to" in t for t in notes.texts()), 5, "connected")
    check(len([t for t in notes.texts() if "Connected to 127.0.0.1" in t.split("\n")]) == 1,
          "the connection is said once it is up")
    check(len(hint()) == 1, "how to turn speaking off is said once (%d)" % len(hint()))
    pump(0.5)
    before = len(notes.said)
    insert_count = len(inserts.inserts)
    type_keys(None, "type", "--delay", "20", "INFO")
    type_keys(None, "key", "Return")
    said_info = wait_for(lambda: [(at, t) for at, t in notes.said[before:]
                                  if "answers a few commands" in t], 10, "the INFO answer")
    check(len(said_info) == 1, "the node's answer is one message")
    arrivals = [at for at, name, text in inserts.inserts[insert_count:]
                if name == "Terminal" and "answers" in text]
    if said_info and arrivals:
        check(said_info[0][0] - arrivals[0] <= 1.0, "it is said within a second of arriving "
              "(%.2f s)" % (said_info[0][0] - arrivals[0]))
    check(not any(t.split("\n")[0].strip() == "INFO" for t in notes.texts(before)),
          "the operator's own line is not said")

    def sentinel(word):
        """Sends an unknown word; the node's "Eh?" comes back, and is said."""
        count = len(notes.said)
        type_keys(None, "type", "--delay", "20", word)
        type_keys(None, "key", "Return")
        got = wait_for(lambda: [t for t in notes.texts(count) if "Eh?" in t], 10, "the sentinel")
        return got

    # A flood of 200 lines: at most two messages, cut short.
    pump(6)  # the last message has been heard: the flood is not held back for it
    before = len(notes.said)
    type_keys(None, "type", "--delay", "20", "FLOOD 200 SESSION")
    type_keys(None, "key", "Return")
    wait_for(lambda: any("more line" in t or "FLOOD DONE" in t for t in notes.texts(before)),
             15, "the flood")
    sentinel("SENTINELONE")
    flood_messages = [t for t in notes.texts(before) if "Eh?" not in t]
    check(1 <= len(flood_messages) <= 2, "a flood of 200 lines is at most two messages (%d)"
          % len(flood_messages))
    check(any("more lines" in t for t in flood_messages), "a long batch is cut, saying how many "
          "lines are left")

    # Monitor traffic is not said by default: the node's frames come every
    # 20 ms, so the wait below is more than 10 s of ordinary traffic; the
    # only message is the sentinel's.
    monitor_text = monitor.queryText()
    shown_before = monitor_text.characterCount
    pump(6)
    before = len(notes.said)
    wait_for(lambda: monitor.queryText().characterCount > shown_before + 2000, 20,
             "monitor traffic")
    check(monitor.queryText().characterCount > shown_before, "monitor frames arrived")
    sentinel("SENTINELTWO")
    check(len(notes.texts(before)) == 1 and "Eh?" in notes.texts(before)[0],
          "monitor traffic is not said by default")

    # A file from the node: its start and its end are said.
    before = len(notes.said)
    type_keys(None, "type", "--delay", "20", "YSEND notes.txt")
    type_keys(None, "key", "Return")
    check(wait_for(lambda: [t for t in notes.texts(before) if "Transfer finished: notes.txt" in t],
                   20, "the transfer's end"), "a finished transfer is said")
    check([t for t in notes.texts(before) if "Transfer started" in t], "a transfer's start is said")
    check(not [t for t in notes.texts(before) if "Connected to" in t],
          "the link, up all along, is not said again after the transfer")

    # Every word and sentence query on every line edit answers within a second.
    def query_all(edits):
        slow = []
        for edit in edits:
            text = edit.queryText()
            length = text.characterCount
            for offset in range(0, length + 1):
                for boundary in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
                                 pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                                 pyatspi.TEXT_BOUNDARY_SENTENCE_END):
                    began = time.monotonic()
                    try:
                        text.getTextAtOffset(offset, boundary)
                        text.getTextBeforeOffset(offset, boundary)
                        text.getTextAfterOffset(offset, boundary)
                    except Exception as error:
                        slow.append("%s at %d: %s" % (edit.name, offset, error))
                        continue
                    if time.monotonic() - began > 1.0:
                        slow.append("%s at %d" % (edit.name, offset))
        return slow

    type_keys(None, "type", "--delay", "10", "c gb7abc. Hello there")
    pump(0.3)
    line_edits = lambda: [o for o in walk(app) if safe(lambda: o.getRole()) in
                          (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)
                          and has_state(o, pyatspi.STATE_EDITABLE)]
    edits = line_edits()
    slow = query_all(edits)
    check(edits and not slow, "every word and sentence query on the line edits answers at once "
          "(%d lines; %s)" % (len(edits), ", ".join(slow[:3])))
    type_keys(None, "key", "ctrl+a", "BackSpace")

    # The find bar: its field is named by its label, its close button in words.
    type_keys(None, "key", "ctrl+f")
    find_field = wait_for(lambda: [o for o in line_edits() if "Find" in (o.name or "")], 5,
                          "the find field")
    check(bool(find_field), "the find field is named by its label")
    check(bool(named("Close")), "the find bar's close button is named Close")
    if find_field:
        slow = query_all(find_field)
        check(not slow, "the find field answers every query")
    type_keys(None, "type", "Eh")
    count_said = wait_for(lambda: [t for t in notes.texts() if " of " in t and t[0].isdigit()],
                          5, "the find count")
    check(bool(count_said), "the find bar's count is said")
    type_keys(None, "key", "Escape")
    wait_for(lambda: has_state(command, pyatspi.STATE_FOCUSED), 5, "the input line again")

    # The menus are read, each item by name with its shortcut. Menus open with keys.
    def open_menu_items(keys):
        # A key can go astray on a busy machine (taken while the window is
        # still busy with the last one): tried again, up to three times.
        for _ in range(3):
            wait_for(lambda: has_state(command, pyatspi.STATE_FOCUSED), 5, "the input line")
            for key in keys:
                type_keys(None, "key", key)
            items = wait_for(lambda: [o for o in walk(app) if safe(lambda: o.getRole()) in
                                      (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
                                       pyatspi.ROLE_CHECK_BOX)
                                      and has_state(o, pyatspi.STATE_SHOWING)
                                      and safe(lambda: o.parent.getRole()) in
                                      (pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU)],
                             10, "the menu's items")
            if items:
                return items
            close_menus()
        return []

    menu_open = lambda: menus_shown(app)
    close_menus = lambda: close_all_menus(app)


    # Dialogs: none titled "Dialog", every focusable field named.
    def fields_named(dialog):
        unnamed = []
        for o in walk(dialog):
            role = safe(lambda: o.getRole())
            if role in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_LABEL):
                continue
            if has_state(o, pyatspi.STATE_FOCUSABLE) and has_state(o, pyatspi.STATE_SHOWING):
                labelled = safe(lambda: any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                                            for r in o.getRelationSet()), False)
                if not (o.name or labelled):
                    unnamed.append(safe(lambda: o.getRoleName(), "?"))
        return unnamed

    dialog = []
    for _ in range(3):
        if not open_menu_items(["alt+l"]):
            continue
        type_keys(None, "key", "Return")  # Listen Settings..., the menu's first item
        dialog = wait_for(lambda: [o for o in app if safe(lambda: o.getRole()) ==
                                   pyatspi.ROLE_DIALOG and has_state(o, pyatspi.STATE_SHOWING)],
                          10, "the listen dialog")
        if dialog:
            break
        close_menus()
    check(bool(dialog), "the listen dialog opens from the keyboard")
    if dialog:
        check(dialog[0].name and dialog[0].name != "Dialog", "the listen dialog has a title of "
              "its own (%r)" % dialog[0].name)
        unnamed = fields_named(dialog[0])
        check(not unnamed, "every field of the listen dialog is named (%s)" % unnamed)
        check(not query_all([o for o in walk(dialog[0]) if has_state(o, pyatspi.STATE_EDITABLE)]),
              "the listen dialog's fields answer every query")
        type_keys(None, "key", "Escape")
        wait_for(lambda: not has_state(dialog[0], pyatspi.STATE_SHOWING), 5, "the dialog to close")
    check(not [o for o in walk(app) if safe(lambda: o.name) == "Dialog"],
          "no window is titled Dialog")


    # Hidden items are not in the tree: the Monitor menu holds the port items
    # the node named and no others.
    shown = open_menu_items(["alt+m"])
    popups = menu_open()
    under = [i for m in popups for i in walk(m) if i is not m and
             safe(lambda: i.getRole()) != pyatspi.ROLE_SEPARATOR]
    check(shown and any(i.name == "Heard Stations" for i in shown) and len(under) == len(shown),
          "the Monitor menu holds only the items it shows (%d shown, %d in it)"
          % (len(shown), len(under)))
    check(all(i.name for i in shown), "every item of the Monitor menu is named")
    close_menus()

    shown = open_menu_items(["alt+e"])
    keys = {i.name: safe(lambda: i.queryAction().getKeyBinding(0), "") for i in shown}
    check("Find..." in keys and "F" in keys.get("Find...", "").upper(),
          "Find stands in a menu with its shortcut (%s)" % keys)
    close_menus()
    shown = open_menu_items(["alt+c"])
    keys = {i.name: safe(lambda: i.queryAction().getKeyBinding(0), "") for i in shown}
    check("Quit" in keys and "Q" in keys.get("Quit", "").upper(),
          "Quit stands in a menu with its shortcut (%s)" % keys)
    close_menus()

    # A checkable item reads its state ticked or not: Orca says "not checked"
    # only of an item it knows to be checkable.
    # Where the bridge drops the checkable state, an item not ticked says it
    # in its name. Each item is where its menu says it is: one at index -1
    # is taken by Orca for an item gone, and never read.
    shown = open_menu_items(["alt+s"])
    items = {i.name.replace(", not checked", ""): i for i in shown}
    for name, ticked in (("Speak Monitor Text", False), ("Speak New Text", True)):
        item = items.get(name)
        print("   %s: %s %s" % (name, safe(lambda: item.getRoleName()),
                                  safe(lambda: [pyatspi.stateToString(x) for x in
                                                item.getState().getStates()])), flush=True)
        says = item is not None and (has_state(item, pyatspi.STATE_CHECKABLE) or
                                     item.name.endswith(", not checked") or
                                     has_state(item, pyatspi.STATE_CHECKED))
        check(says, "%s reads as checkable or says its state, so that Orca says it" % name)
        check(item is not None and has_state(item, pyatspi.STATE_CHECKED) == ticked and
              item.name.endswith(", not checked") != (ticked or has_state(item, pyatspi.STATE_CHECKABLE)),
              "%s reads %s (%r)" % (name, "checked" if ticked else "not checked",
                                     item and item.name))
    def place(item):
        menu = item.parent
        return [c for c in range(menu.childCount) if menu.getChildAtIndex(c) == item]
    placed = [(i.name, safe(lambda: i.getIndexInParent(), -1), safe(lambda: place(i)))
              for i in shown]
    check(all(index >= 0 and where == [index] for _, index, where in placed),
          "every Setup item is at its place in its menu (%s)" % placed)
    close_menus()

    # The host dialog: the password is never in what the screen reader gets,
    # and the combo boxes say their value, the kind box the fields it shows.
    host = []
    for _ in range(3):
        if not open_menu_items(["alt+s"]):
            continue
        type_keys(None, "key", "Return")  # Setup Hosts, the first item
        if wait_for(lambda: len(menu_open()) >= 2, 5, "the hosts menu"):
            type_keys(None, "key", "Return")  # the first host
            host = wait_for(lambda: [o for o in app if safe(lambda: o.getRole()) ==
                                     pyatspi.ROLE_DIALOG and has_state(o, pyatspi.STATE_SHOWING)],
                            10, "the host dialog")
        if host:
            break
        close_menus()
    check(bool(host), "the host dialog opens from the keyboard")
    if host:
        host = host[0]
        password = [o for o in walk(host) if safe(lambda: o.getRole()) ==
                    pyatspi.ROLE_PASSWORD_TEXT]
        check(len(password) == 1, "the password field reads as one")
        if password:
            password = password[0]
            said_before = len(inserts.inserts)
            safe(lambda: password.queryComponent().grabFocus())
            wait_for(lambda: has_state(password, pyatspi.STATE_FOCUSED), 5, "the password field")
            type_keys(None, "key", "End")
            type_keys(None, "type", "--delay", "20", "zq7x")
            wait_for(lambda: safe(lambda: password.queryText().characterCount) == 10, 5,
                     "the typed password")
            typed = wait_for(lambda: [d for _, name, d in inserts.inserts[said_before:]
                                      if name == password.name], 5, "the password's events")
            value = safe(lambda: password.queryText().getText(0, -1), "")
            check(len(value) == 10 and not any(c in value for c in "secretzq7x"),
                  "the password field's text holds marks alone (%r)" % value)
            leaked = [d for _, _, d in inserts.inserts if "secret" in d] + \
                [d for d in typed if any(c in d for c in "zq7x")]
            check(len(typed) == 4 and not leaked, "no text event carries the password's "
                  "characters (%d events, leaked %s)" % (len(typed), leaked))

        combos = {o.name: o for o in walk(host) if safe(lambda: o.getRole()) ==
                  pyatspi.ROLE_COMBO_BOX}
        print("   combo boxes:", {n: (safe(lambda: o.description), o.name)
                                  for n, o in combos.items()}, flush=True)
        # Orca takes no combo box's value from its name (Qt's is the item
        # shown): the description carries it.
        value_of = lambda box: safe(lambda: box.description, "") or ""
        charset = next((o for n, o in combos.items() if "UTF-8" in value_of(o)
                        and "Kind" not in n), None)
        check(charset is not None, "the character set box reads its value")
        kind = next((o for n, o in combos.items() if "Node (" in value_of(o)), None)
        check(kind is not None, "the kind box reads its value")
        if kind:
            # Qt's combo box takes no focus over AT-SPI: from the field after it.
            host_name = [o for o in walk(host) if o.name == "Host Name" and
                         safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT]
            if host_name:
                safe(lambda: host_name[0].queryComponent().grabFocus())
                wait_for(lambda: has_state(host_name[0], pyatspi.STATE_FOCUSED), 5, "host name")
            type_keys(None, "key", "shift+Tab")
            wait_for(lambda: has_state(kind, pyatspi.STATE_FOCUSED), 5, "the kind box")
            type_keys(None, "key", "End")  # the last kind: KISS TNC
            changed = wait_for(lambda: "KISS TNC fields shown" in value_of(kind), 5,
                               "the kind box's new value")
            check(changed and "KISS TNC (" in value_of(kind) and "Connection" in value_of(kind),
                  "after a change the kind box reads its value and the fields shown (%r)"
                  % value_of(kind))
        type_keys(None, "key", "Escape")
        wait_for(lambda: not has_state(host, pyatspi.STATE_SHOWING), 5, "the dialog to close")

    # An inbound caller is announced, then its lines while its window is not in front.
    before = len(notes.said)
    caller = socket.create_connection(("127.0.0.1", listen_port))
    caller.sendall(b"G4XYZ-3\r")
    # (A state said just before, the host dialog's kind, may share its message.)
    check(wait_for(lambda: any("Incoming call from G4XYZ-3" in t.split("\n")
                               for t in notes.texts(before)), 10,
                   "the caller"), "a new inbound caller is announced")
    caller.sendall(b"Hello from Ann\r")
    check(wait_for(lambda: [t for t in notes.texts(before) if "Hello from Ann" in t], 10,
                   "the caller's line"), "the caller's line is said")
    check(bool(named("Session with G4XYZ-3")), "the inbound pane is named for the caller")
    check(bool(named("Command line to G4XYZ-3")), "the inbound input line is named for the caller")
    inbound = named("Session with G4XYZ-3")
    if inbound:
        check(not has_state(inbound[0], pyatspi.STATE_EDITABLE), "the inbound pane is read-only")
    # The caller's window is a frame titled for the call, as a caller's over
    # the air is, and it holds the pane and the input line.
    window = find(app, lambda o: o.getRole() == pyatspi.ROLE_FRAME and
                  o.name.startswith("Inward Connect from 127.0.0.1:") and
                  o.name.endswith(" Call G4XYZ-3"))
    check(len(window) == 1, "the caller's window is a frame named for the call (%r)"
          % [safe(lambda: o.name) for o in window])
    if window:
        inside = find(window[0], lambda o: o.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))
        check([o for o in inside if o.name == "Session with G4XYZ-3"],
              "the caller's pane is in its window")
        check([o for o in inside if o.name == "Command line to G4XYZ-3"],
              "the caller's input line is in its window")
    caller.close()

    # A second tab: its tabs read as words.
    type_keys(None, "key", "ctrl+t")
    tabs = wait_for(lambda: [o for o in walk(app) if safe(lambda: o.getRole()) ==
                             pyatspi.ROLE_PAGE_TAB and has_state(o, pyatspi.STATE_SHOWING)],
                    10, "the tabs")
    names = [t.name for t in tabs]
    check(any(n.startswith("127.0.0.1, connected") for n in names) and
          any(n.endswith(", not connected") for n in names), "the tabs read as words: %s" % names)
    check(all(not any(mark in n for mark in "\u25cf\u25cb\u21c5") for n in names),
          "no tab name holds a symbol")
    check(all(not has_state(t, pyatspi.STATE_FOCUSED) for t in tabs), "no tab holds the focus")

    # Quitting with a session up asks first: the question is in the box's
    # description, read even when its label is not, and Cancel is the
    # default, so that Enter ends nothing.
    type_keys(None, "key", "ctrl+q")
    question = wait_for(lambda: [o for o in app if safe(lambda: o.getRole()) in
                                 (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and
                                 has_state(o, pyatspi.STATE_SHOWING)], 10, "the question")
    check(bool(question), "quitting with a session up asks first")
    if question:
        question = question[0]
        check("Close Morvane?" in (question.description or ""),
              "the question is the box's description (%r)" % question.description)
        buttons = {o.name: o for o in walk(question)
                   if safe(lambda: o.getRole()) == pyatspi.ROLE_PUSH_BUTTON}
        check("Cancel" in buttons and has_state(buttons["Cancel"], pyatspi.STATE_IS_DEFAULT)
              and not has_state(buttons.get("Close"), pyatspi.STATE_IS_DEFAULT),
              "Cancel is the default button (%s)" % list(buttons))
        type_keys(None, "key", "Return")
        wait_for(lambda: not has_state(question, pyatspi.STATE_SHOWING), 5, "the box to close")
        check(bool(named("Command line")) and
              safe(lambda: app.getChildAtIndex(0) is not None, False),
              "Enter on the question leaves Morvane running")


run(main)
