#!/usr/bin/env python3
"""Find and tabs as a screen reader meets them, checked over AT-SPI from
outside: what Ctrl+F, typing, Enter and Escape in the find bar say, where the
focus and the terminal pane's caret are after Escape; what changing tabs
says, and the short cues of a tab not shown.

The node is this script's own: a loopback server that takes each
connection in turn and sends each one the lines the check asks for, so that
text can arrive in a tab while another is shown.

Usage: findtabs_check.py MORVANE
Runs on the session bus it is given (run-isolated.sh keyring); every process
it starts is ended by its PID.
"""
import socket
import sys

from atspi_rig import (Notifications, a11y_status, check, desktop, find, has_state, morvane,
                       profile, pump, run, safe, type_keys, wait_for, walk)
from atspi_rig import named as find_named
import pyatspi

MORVANE = sys.argv[1]


class Node:
    """Takes connections on a free port; each one is a link to a tab."""

    def __init__(self):
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(4)
        self.server.setblocking(False)
        self.port = self.server.getsockname()[1]
        self.links = []

    def accept(self):
        try:
            link, _ = self.server.accept()
            link.setblocking(False)
            self.links.append(link)
        except BlockingIOError:
            pass
        for link in self.links:
            try:
                link.recv(4096)  # the login and the lines typed: not needed here
            except (BlockingIOError, OSError):
                pass
        return len(self.links)

    def send(self, index, text):
        self.links[index].sendall(text.encode())

    def close(self, index):
        self.links[index].close()


def main():
    desktop()
    node = Node()
    profile("[General]\nHostParams0=127.0.0.1|%d|||\n" % node.port)
    notes = Notifications()
    app = morvane(MORVANE)
    if app is None:
        return
    named = lambda name: find_named(app, name)
    showing = lambda objects: [o for o in objects if has_state(o, pyatspi.STATE_SHOWING)]
    command = lambda: showing([o for o in named("Command line")
                               if safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT])
    wait_for(command, 20, "the command line")
    # A screen reader comes: new text and events are spoken.
    a11y_status("IsEnabled", True)
    wait_for(lambda: [t for t in notes.texts() if "Speak New Text" in t], 10, "the hint")

    def said_since(count, predicate, what, seconds=10):
        return wait_for(lambda: [t for t in notes.texts(count) if predicate(t)], seconds, what)

    # Return in the empty input line connects to the host; the node's text
    # is forty numbered lines, every tenth naming a call.
    type_keys(None, "key", "Return")
    check(wait_for(lambda: node.accept() >= 1, 20, "the first link"), "the first tab connects")
    said_since(0, lambda t: "Connected to 127.0.0.1" in t, "connected")
    lines = ["LINE %03d %s" % (n, "G4XYZ de G8ZZZ heard" if n % 10 == 5 else "nothing here")
             for n in range(1, 41)]
    node.send(0, "\r".join(lines) + "\r")
    terminal = showing([o for o in named("Terminal") if safe(lambda: o.getRole()) ==
                        pyatspi.ROLE_TEXT])
    check(len(terminal) == 1, "one terminal pane shows")
    if not terminal:
        return
    terminal = terminal[0]
    text_of = lambda: safe(lambda: terminal.queryText().getText(0, -1), "")
    wait_for(lambda: "LINE 040" in text_of(), 10, "the node's lines")
    pump(1)

    # Ctrl+F says which pane is searched, the first time in the tab too.
    before = len(notes.said)
    type_keys(None, "key", "ctrl+f")
    check(said_since(before, lambda t: "Find in terminal" in t.split("\n"), "Find in terminal"),
          "the first Ctrl+F says \"Find in terminal\" (%s)" % notes.texts(before))
    field = wait_for(lambda: [o for o in walk(app) if "Find" in (safe(lambda: o.name) or "")
                              and safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT
                              and has_state(o, pyatspi.STATE_FOCUSED)], 5, "the find field")
    check(bool(field), "the find field has the focus")

    # Typed a key at a time, well within the pause: one count, the latest,
    # with the line of the match.
    before = len(notes.said)
    type_keys(None, "type", "--delay", "120", "g4xyz")
    # A message may hold several things said together: each line counts.
    counts = lambda: [line for t in notes.texts(before) for line in t.split("\n")
                      if " of " in line and line[:1].isdigit()]
    said_since(before, lambda t: " of " in t and t[:1].isdigit(), "the count")
    check(len(counts()) == 1, "typing says one count, not one per key (%s)" % counts())
    newest = "4 of 4: LINE 035 G4XYZ de G8ZZZ heard"
    check(counts() and counts()[0] == newest, "the count says the newest match's line (%s)"
          % counts())

    # Enter says the next match (round to the first) and its line, at once.
    before = len(notes.said)
    type_keys(None, "key", "Return")
    first = "1 of 4: LINE 005 G4XYZ de G8ZZZ heard"
    check(said_since(before, lambda t: first in t.split("\n"), "the next match"),
          "Enter says \"%s\" (%s)" % (first, notes.texts(before)))

    # Escape: the focus in the input line, the pane's caret on the match.
    type_keys(None, "key", "Escape")
    check(wait_for(lambda: command() and has_state(command()[0], pyatspi.STATE_FOCUSED), 5,
                   "the input line again"), "Escape gives the focus back to the input line")
    text = text_of()
    match = text.find("LINE 005 ") + len("LINE 005 ")
    caret = lambda: safe(lambda: terminal.queryText().caretOffset, -1)
    check(wait_for(lambda: caret() == match, 5, "the caret on the match"),
          "after Escape the terminal pane's caret is on the match (%d, the match at %d)"
          % (caret(), match))
    type_keys(None, "key", "ctrl+1")
    wait_for(lambda: has_state(terminal, pyatspi.STATE_FOCUSED), 5, "the terminal pane")
    pump(0.2)
    check(has_state(terminal, pyatspi.STATE_FOCUSED) and caret() == match,
          "Ctrl+1 reads the pane from the match (%d)" % caret())
    type_keys(None, "key", "Escape")
    wait_for(lambda: command() and has_state(command()[0], pyatspi.STATE_FOCUSED), 5,
             "the input line")

    # A new tab says which it is; its input line has the focus.
    before = len(notes.said)
    type_keys(None, "key", "ctrl+t")
    check(said_since(before, lambda t: "Tab 2 of 2: New Tab, not connected" in t.split("\n"),
                     "the new tab"), "Ctrl+T says \"Tab 2 of 2: New Tab, not connected\" (%s)"
          % notes.texts(before))
    check(wait_for(lambda: command() and has_state(command()[0], pyatspi.STATE_FOCUSED), 5,
                   "the new input line"), "the new tab's input line has the focus")

    # The second tab connects to the same node; the first one, not shown,
    # then gets text and loses its link: each is cued in a word.
    before = len(notes.said)
    type_keys(None, "key", "Return")
    check(wait_for(lambda: node.accept() >= 2, 20, "the second link"), "the second tab connects")
    said_since(before, lambda t: "Connected to 127.0.0.1" in t, "the second tab connected")
    before = len(notes.said)
    node.send(0, "BACKGROUND one\rBACKGROUND two\r")
    check(said_since(before, lambda t: "Tab 1: new text" in t.split("\n"), "the text cue"),
          "text in the tab not shown is cued (%s)" % notes.texts(before))
    check(not [t for t in notes.texts(before) if "BACKGROUND" in t],
          "the text of the tab not shown is not read over the one shown")
    before = len(notes.said)
    node.close(0)
    check(said_since(before, lambda t: any(line.startswith("Tab 1: Disconnected from 127.0.0.1")
                                               for line in t.split("\n")),
                     "the disconnect cue"), "a disconnect in the tab not shown is cued (%s)"
          % notes.texts(before))

    # Coming back to it says where it stands and what came.
    before = len(notes.said)
    type_keys(None, "key", "ctrl+Prior")
    back = said_since(before, lambda t: t.startswith("Tab 1 of 2: "), "the first tab again")
    check(back and "not connected" in back[0] and back[0].endswith(". 2 new lines"),
          "Ctrl+PgUp says the tab, its state and the lines that came (%s)" % back)
    before = len(notes.said)
    type_keys(None, "key", "alt+2")
    check(said_since(before, lambda t: t.startswith("Tab 2 of 2: ") and "connected" in t,
                     "the second tab again"), "Alt+2 says the tab (%s)" % notes.texts(before))

    # Closed, a tab's place is taken by the one before it, and that is said.
    before = len(notes.said)
    node.close(1)
    said_since(before, lambda t: "Disconnected from 127.0.0.1" in t, "the second disconnect")
    before = len(notes.said)
    type_keys(None, "key", "ctrl+w")
    check(said_since(before, lambda t: t.startswith("Tab 1 of 1: ") and "not connected" in t,
                     "the tab left"), "Ctrl+W says the tab left (%s)" % notes.texts(before))


run(main)
