#!/usr/bin/env python3
"""The host entries as a screen reader meets them, checked over AT-SPI from
outside: the Connect menu's items (numbered, named, the kind said, Quit at
the end), the host dialog without a lone tab, and the Connect menu's tree
after an entry is renamed and another added in Setup Hosts: names, roles and
parents right, nothing hidden in it, the items that stayed the same objects.

Usage: hosts_check.py MORVANE
Runs on the session bus it is given (run-isolated.sh keyring gives a private
one with a throwaway keyring) and starts everything else itself; every
process it starts is ended by its PID.
"""
import sys

from atspi_rig import (a11y_status, check, desktop, find, has_state, morvane, profile, run,
                       safe, type_keys, wait_for, walk)
from atspi_rig import close_menus as close_all_menus, menus_shown
import pyatspi

MORVANE = sys.argv[1]

ITEM_ROLES = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM)


def main():
    desktop()
    # Entry 0 a node, entry 3 a named AGWPE server at the same address.
    profile("[General]\nHostParams0=127.0.0.1|8010|G8ZZZ||\n"
            "HostParams3=127.0.0.1|8000|G8ZZZ||\nHostKind3=agw\nHostLabel3=Radio\n")
    app = morvane(MORVANE)
    if app is None:
        return
    a11y_status("IsEnabled", True)
    command = wait_for(lambda: [o for o in find(app, lambda o: o.name == "Command line")
                                if safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT], 20,
                       "the command line")
    if not check(bool(command), "the input line is there"):
        return
    wait_for(lambda: has_state(command[0], pyatspi.STATE_FOCUSED), 10, "the input line's focus")

    menu_open = lambda: menus_shown(app)
    close_menus = lambda: close_all_menus(app)

    def open_menu(keys, wanted=None):
        """Opens a menu by its keys; returns the popup menu shown. A key can
        go astray on a busy machine: tried again, up to three times."""
        for _ in range(3):
            for key in keys:
                type_keys(None, "key", key)
            menus = wait_for(lambda: [m for m in menu_open() if wanted is None or
                                      any(safe(lambda: c.name) == wanted for c in children(m))],
                             10, "the menu")
            if menus:
                return menus[0]
            close_menus()
        return None

    def children(obj):
        return [safe(lambda: obj.getChildAtIndex(i)) for i in range(safe(lambda: obj.childCount, 0))]

    def path(obj):
        return safe(lambda: obj.path, None) or safe(lambda: obj.get_path(), None)

    def connect_menu_tree(what):
        """The Connect menu's children read from the tree, each checked for
        its role, its parent and its place; returns them without separators."""
        menu = open_menu(["alt+c"], "Quit")
        if not check(menu is not None, "the Connect menu opens %s" % what):
            return []
        items = children(menu)
        check(all(safe(lambda: i.getRole()) in ITEM_ROLES + (pyatspi.ROLE_SEPARATOR,)
                  for i in items),
              "every child of the Connect menu %s is a menu item or a separator (%s)"
              % (what, [safe(lambda: i.getRoleName()) for i in items]))
        check(all(safe(lambda: i.parent) == menu for i in items),
              "every item of the Connect menu %s has the menu as its parent" % what)
        check(all(safe(lambda: i.getIndexInParent()) == n for n, i in enumerate(items)),
              "every item of the Connect menu %s knows its place in it" % what)
        check(all(has_state(i, pyatspi.STATE_SHOWING) for i in items),
              "nothing hidden is in the Connect menu %s" % what)
        close_menus()
        return [i for i in items if safe(lambda: i.getRole()) != pyatspi.ROLE_SEPARATOR]

    # Before: numbered as --connect counts, the kind said, the address told
    # apart by its port, a name before its address; Quit last, with Ctrl+Q.
    before = connect_menu_tree("at start")
    names = [safe(lambda: i.name) for i in before]
    check(names == ["0: 127.0.0.1:8010, node", "3: Radio (127.0.0.1:8000), AGWPE", "Quit"],
          "the Connect menu reads the entries by number, name, address and kind, then Quit (%s)"
          % names)
    if before:
        key = safe(lambda: before[-1].queryAction().getKeyBinding(0), "") or ""
        check("Q" in key.upper(), "Quit has its shortcut (%r)" % key)
    first_paths = {safe(lambda: i.name): path(i) for i in before}

    def host_dialog(digit):
        """Setup, Setup Hosts, then the entry by its number."""
        for _ in range(3):
            hosts = open_menu(["alt+s", "Return"], "0: 127.0.0.1:8010, node")
            if hosts is None:
                continue
            type_keys(None, "key", digit)
            dialog = wait_for(lambda: [o for o in app if safe(lambda: o.getRole()) ==
                                       pyatspi.ROLE_DIALOG and has_state(o, pyatspi.STATE_SHOWING)],
                              10, "the host dialog")
            if dialog:
                return dialog[0]
            close_menus()
        return None

    def field(dialog, name):
        found = [o for o in walk(dialog) if safe(lambda: o.name) == name and
                 safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT]
        return found[0] if found else None

    def type_into(dialog, name, text):
        edit = field(dialog, name)
        if not check(edit is not None, "the host dialog has a field named %s" % name):
            return
        safe(lambda: edit.queryComponent().grabFocus())
        wait_for(lambda: has_state(edit, pyatspi.STATE_FOCUSED), 5, name)
        type_keys(None, "key", "ctrl+a")
        type_keys(None, "type", "--delay", "20", text)
        wait_for(lambda: safe(lambda: edit.queryText().getText(0, -1)) == text, 5, name)

    # Entry 3 renamed: the dialog has no tab and no page to pass.
    dialog = host_dialog("3")
    if check(dialog is not None, "the host dialog of entry 3 opens from Setup Hosts by its number"):
        roles = [safe(lambda: o.getRole()) for o in walk(dialog)]
        check(pyatspi.ROLE_PAGE_TAB not in roles and pyatspi.ROLE_PAGE_TAB_LIST not in roles,
              "the host dialog has no tab bar")
        check(pyatspi.ROLE_LAYERED_PANE not in roles, "the host dialog has no layered pane")
        name = field(dialog, "Name (optional, such as Home node)")
        check(name is not None and safe(lambda: name.queryText().getText(0, -1)) == "Radio",
              "the name field reads the entry's name")
        type_into(dialog, "Name (optional, such as Home node)", "Club node")
        type_keys(None, "key", "Return")
        check(wait_for(lambda: not has_state(dialog, pyatspi.STATE_SHOWING), 10,
                       "the dialog to close"), "Return accepts the host dialog")

    # Entry 1 made: an address and a port.
    dialog = host_dialog("1")
    if check(dialog is not None, "the host dialog of free entry 1 opens"):
        type_into(dialog, "Host Name", "localhost")
        type_into(dialog, "Port", "8011")
        type_keys(None, "key", "Return")
        check(wait_for(lambda: not has_state(dialog, pyatspi.STATE_SHOWING), 10,
                       "the dialog to close"), "the new entry is accepted")

    after = connect_menu_tree("after the hosts changed")
    names = [safe(lambda: i.name) for i in after]
    check(names == ["0: 127.0.0.1:8010, node", "1: localhost, node",
                    "3: Club node (127.0.0.1:8000), AGWPE", "Quit"],
          "the Connect menu reads the renamed and the new entry in their places (%s)" % names)
    if len(after) == 4 and all(first_paths.values()):
        check(path(after[0]) == first_paths.get("0: 127.0.0.1:8010, node") and
              path(after[2]) == first_paths.get("3: Radio (127.0.0.1:8000), AGWPE") and
              path(after[3]) == first_paths.get("Quit"),
              "the items that stayed are the same objects as before")


run(main)
