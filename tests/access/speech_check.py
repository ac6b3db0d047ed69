#!/usr/bin/env python3
"""What is spoken of arriving text, checked over AT-SPI from outside, with
the node behind a slow link that cuts its text into small pieces: no word
or call is said in two; from another window of Morvane the node's lines
are said after the tab's name; a pane being read is told how many lines
came and its caret, at the very end, stays where it is; monitor frames are
not said over an open menu, and what came meanwhile is said once it closes.

Usage: speech_check.py MORVANE NODESIM SLOWLINK
Runs on the session bus it is given (run-isolated.sh keyring) and starts
everything else itself; every process it starts is ended by its PID.
"""
import re
import subprocess
import sys

from atspi_rig import (Notifications, TextInserts, a11y_status, check, desktop, find,
                       morvane, node, profile, pump, run, safe, start, type_keys, wait_for)
from atspi_rig import named as find_named
import pyatspi

MORVANE, NODESIM, SLOWLINK = sys.argv[1], sys.argv[2], sys.argv[3]

# The start of a monitor frame's line: "12:06:53R G4ABC>BEACON".
FRAME = re.compile(r"\d\d:\d\d:\d\d[RT] \S+>")


def slow_link(target):
    """A link of 80 bytes a second, cut into pieces of 1 to 12 bytes."""
    process = start([SLOWLINK, "--listen", "0", "--target", "127.0.0.1:%d" % target,
                     "--rate", "80", "--min-segment", "1", "--max-segment", "12"],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return int(process.stdout.readline().strip().rsplit(":", 1)[1])


def cut_words(messages, shown):
    """Words said that the pane does not hold whole: a word or a call said
    in two ("SIMNODE:G0S", "IM-1"). The tab's name, states and counts aside."""
    words = set(shown.split())
    cut = []
    for message in messages:
        for line in message.split("\n"):
            if line.startswith("127.0.0.1: "):
                line = line[len("127.0.0.1: "):]
            if line.startswith(("\u2026", "Connect")) or re.fullmatch(r"\d+ new lines?", line):
                continue
            cut += [word for word in line.split() if word not in words]
    return cut


class CaretMoves:
    """Caret moves in the panes: a screen reader says the line the caret is on."""

    def __init__(self):
        self.moves = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:text-caret-moved")

    def on_event(self, event):
        self.moves.append((safe(lambda: event.source.name, ""), event.detail1))


def main():
    desktop()
    node_port = node(NODESIM, "--monitor-interval", "4000")
    link_port = slow_link(node_port)
    profile("[General]\nHostParams0=127.0.0.1|%d|G8ZZZ|secret|\n" % link_port)

    notes = Notifications()
    inserts = TextInserts()
    carets = CaretMoves()
    app = morvane(MORVANE)
    if app is None:
        return
    named = lambda name: find_named(app, name)
    wait_for(lambda: named("Command line"), 20, "the command line")
    a11y_status("IsEnabled", True)
    wait_for(lambda: any("Speak New Text" in t for t in notes.texts()), 10, "speaking on")

    # Over the slow link the welcome comes in pieces for more than a second.
    before = connected = len(notes.said)
    type_keys(None, "key", "Return")
    check(wait_for(lambda: any("commands." in t for t in notes.texts(before)), 30,
                   "the welcome's end"), "the welcome is said over the slow link")
    wait_for(lambda: any("SIMNODE:G0SIM-1}" in t for t in notes.texts(before)), 10, "the prompt")
    welcome = notes.texts(before)
    check(any("SIMNODE:G0SIM-1 packet node simulator" in t for t in welcome),
          "the node's first line is said with its call whole (%s)" % welcome)

    # From another window of Morvane the lines are said after the tab's name.
    before = len(notes.said)
    type_keys(None, "type", "--delay", "20", "FLOOD 8 SESSION")
    type_keys(None, "key", "Return")
    type_keys(None, "key", "ctrl+h")
    named_text = wait_for(lambda: [t for t in notes.texts(before) if
                                   t.startswith("127.0.0.1: ") and "FLOOD 0" in t], 30,
                          "the flood said from the heard window")
    check(named_text, "node text is said after the tab's name while another window of Morvane "
          "is in front (%s)" % notes.texts(before))
    wait_for(lambda: any("FLOOD DONE" in t for t in notes.texts(before)), 30, "the flood's end")
    type_keys(None, "key", "alt+F4")
    terminal = [o for o in named("Terminal") if safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT]
    # Text kept coming for seconds, said in batches: each one ends on a whole word.
    shown = safe(lambda: terminal[0].queryText().getText(0, -1), "")
    cut = cut_words(notes.texts(connected), shown)
    check(shown and not cut, "no word or call of the node is said in two (%s)" % cut)
    command = [o for o in named("Command line") if safe(lambda: o.getRole()) == pyatspi.ROLE_TEXT]
    wait_for(lambda: command and command[0].getState().contains(pyatspi.STATE_FOCUSED), 10,
             "the input line again")

    # Reading the terminal pane at its very end while lines come.
    before = len(notes.said)
    type_keys(None, "type", "--delay", "20", "FLOOD 6 SESSION")
    type_keys(None, "key", "Return")
    type_keys(None, "key", "ctrl+1")
    wait_for(lambda: terminal and terminal[0].getState().contains(pyatspi.STATE_FOCUSED), 10,
             "the terminal pane")
    moves_before = len(carets.moves)
    type_keys(None, "key", "ctrl+End")
    wait_for(lambda: [m for m in carets.moves[moves_before:] if m[0] == "Terminal"], 10,
             "the caret at the end")
    at_end = len(carets.moves)
    inserted = len(inserts.inserts)
    wait_for(lambda: any(name == "Terminal" and "FLOOD DONE" in text
                         for _, name, text in inserts.inserts[inserted:]), 30, "the lines")
    counted = wait_for(lambda: [t for t in notes.texts(before)
                                if any(re.fullmatch(r"\d+ new lines?", line)
                                       for line in t.split("\n"))], 10, "the count")
    check(counted, "the pane being read is told how many lines came (%s; the pane ends %r)"
          % (notes.texts(before), safe(lambda: terminal[0].queryText().getText(0, -1)[-300:])))
    check(not any("FLOOD 0" in t for t in notes.texts(before)),
          "the lines are not read over the reading")
    moved = [m for m in carets.moves[at_end:] if m[0] == "Terminal"]
    check(not moved, "the caret at the very end stays while lines come: nothing to say "
          "\"blank\" for (%s)" % moved)
    type_keys(None, "key", "Escape")
    wait_for(lambda: command[0].getState().contains(pyatspi.STATE_FOCUSED), 10, "the input line")

    # Monitor frames, spoken when asked for, wait while a menu is open.
    type_keys(None, "key", "alt+s")
    speak_monitor = wait_for(lambda: [o for o in find(app, lambda o: o.name.startswith(
                                                      "Speak Monitor Text"))
                                      if o.getState().contains(pyatspi.STATE_SHOWING)], 10,
                             "the Setup menu")
    if not check(speak_monitor, "the Setup menu opens"):
        return
    speak_monitor[0].queryAction().doAction(0)
    wait_for(lambda: any(name == "Monitor" for _, name, _ in inserts.inserts[-3:]), 10,
             "a frame")
    type_keys(None, "key", "alt+m")
    check(wait_for(lambda: [o for o in find(app, lambda o: o.name == "Heard Stations")
                            if o.getState().contains(pyatspi.STATE_SHOWING)], 10,
                   "the Monitor menu open"), "the Monitor menu opens")
    in_menu = len(notes.said)
    frames = len(inserts.inserts)
    # Longer than the pace between two monitor messages: at one frame every
    # 4 s, three are 8 s or more.
    wait_for(lambda: len([1 for _, name, _ in inserts.inserts[frames:] if name == "Monitor"])
             >= 3, 30, "frames while the menu is open")
    said_in_menu = [t for t in notes.texts(in_menu) if FRAME.search(t)]
    type_keys(None, "key", "Escape")
    type_keys(None, "key", "Escape")
    check(not said_in_menu, "nothing is said of the frames while the menu is open (%s)"
          % said_in_menu)
    after = wait_for(lambda: [t for t in notes.texts(in_menu) if FRAME.search(t)], 15,
                     "the frames said")
    check(after, "the frames that came meanwhile are said once the menu is closed (%s)" % after)


if __name__ == "__main__":
    run(main)
