#!/usr/bin/env python3
"""What a screen reader hears of a session's states, checked over AT-SPI:
a node that goes away and comes back, the reconnect said once for each wait
with its reason, the operator's own disconnect; then an AGWPE server that
goes away and comes back, with the same words, "the AGWPE server is back"
and a status bar that no longer keeps its old end.

Usage: states_check.py MORVANE NODESIM AGWSIM
Every process it starts is ended by its PID.
"""
import os
import sys

import atspi_rig
from atspi_rig import (Notifications, a11y_status, check, desktop, find, has_state, morvane,
                       profile, run, safe, start, type_keys, wait_for)
import pyatspi
import subprocess

MORVANE, NODESIM, AGWSIM = sys.argv[1], sys.argv[2], sys.argv[3]


def serve(binary, port, *args):
    """Starts a simulator on `port` (0: a free one); returns (process, port)."""
    process = start([binary, "--port", str(port)] + list(args), stdout=subprocess.PIPE,
                    stdin=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    return process, int(line.strip().rsplit(":", 1)[1])


def end(process):
    process.terminate()
    process.wait(10)


def lines(notes, since=0):
    """What was said, a line each, in order."""
    return [line for text in notes.texts(since) for line in text.split("\n") if line.strip()]


def speaking(notes):
    a11y_status("IsEnabled", True)
    wait_for(lambda: any("Speak New Text" in t for t in notes.texts()), 10, "speaking on")


def node_scenario(notes):
    node, port = serve(NODESIM, 0)
    profile("[General]\nHostParams0=127.0.0.1|%d|G8ZZZ|secret|\nHostReconnect0=true\n" % port)
    app = morvane(MORVANE)
    if app is None:
        return None
    wait_for(lambda: find(app, lambda o: o.name == "Command line"), 20, "the command line")
    speaking(notes)
    type_keys(None, "key", "Return")
    check(wait_for(lambda: "Connected to 127.0.0.1" in lines(notes), 20, "connected"),
          "the node's connection is said")

    # The node goes: its end with the reason, then the wait, each once.
    mark = len(notes.said)
    end(node)
    waiting = lambda: [l for l in lines(notes, mark) if l.startswith("Reconnecting to")]
    wait_for(lambda: len(waiting()) >= 1, 15, "the first wait")
    said = lines(notes, mark)
    check(said[:2] == ["Disconnected from 127.0.0.1: closed by the node",
                       "Reconnecting to 127.0.0.1 in 2 seconds"],
          "the node's going is said with why, then the wait (%s)" % said[:3])
    # The next attempt is refused: why, with the next wait, in one message.
    refused = lambda: [l for l in lines(notes, mark) if l.startswith("Could not connect")]
    wait_for(refused, 15, "the refused attempt")
    check(any(l.startswith("Could not connect to 127.0.0.1: Connection refused. "
                           "Reconnecting to 127.0.0.1 in 4 seconds") for l in refused()),
          "a refused attempt says why and the next wait (%s)" % refused())
    said = lines(notes, mark)
    check(not any(l.startswith("Reconnecting in") or l.startswith("Connection failed")
                  for l in said), "the pane's own reconnect lines are not said as well")
    check(len([l for l in said if "Connection refused" in l]) == len(refused()),
          "each refusal is said once")

    # Back on the same port: connected again, said once.
    mark = len(notes.said)
    node, _ = serve(NODESIM, port)
    check(wait_for(lambda: "Connected to 127.0.0.1" in lines(notes, mark), 30, "back"),
          "the node's return is said")

    # The operator's own Alt+D: disconnected, and nothing said of connecting.
    mark = len(notes.said)
    type_keys(None, "key", "alt+d")
    wait_for(lambda: "Disconnected from 127.0.0.1" in lines(notes, mark), 10, "disconnected")
    said = lines(notes, mark)
    check(said == ["Disconnected from 127.0.0.1"],
          "Alt+D is said once, as disconnected alone (%s)" % said)
    return app


def agw_scenario(notes):
    server, port = serve(AGWSIM, 0)
    # A profile of its own: nothing of the node's session is restored here.
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Vantorel")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "MORVANE-agw.conf"), "w") as f:
        f.write("[General]\nHostParams0=127.0.0.1|%d|G8ZZZ||\nHostKind0=agw\n"
                "HostReconnect0=true\n" % port)
    app = morvane(MORVANE, "--profile", "agw")
    if app is None:
        return
    wait_for(lambda: find(app, lambda o: o.name == "Command line"), 20, "the command line")
    speaking(notes)
    mark = len(notes.said)
    # Connect, its first host: the AGWPE server asks for the station to call.
    type_keys(None, "key", "alt+c")
    wait_for(lambda: find(app, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM and
                          o.name == "127.0.0.1" and has_state(o, pyatspi.STATE_SHOWING)), 10,
             "the Connect menu")
    type_keys(None, "key", "Return")
    dialog = wait_for(lambda: find(app, lambda o: o.getRole() == pyatspi.ROLE_DIALOG), 20,
                      "the call dialog")
    check(bool(dialog), "Connect on an AGWPE host asks for the station to call")
    type_keys(None, "type", "--delay", "20", "ECHO")
    type_keys(None, "key", "Return")
    wait_for(lambda: "Connected to ECHO via 127.0.0.1" in lines(notes, mark), 20, "connected")
    said = lines(notes, mark)
    check(said[-2:] == ["Connecting to ECHO via 127.0.0.1", "Connected to ECHO via 127.0.0.1"],
          "the call is said connecting, then connected, once each (%s)" % said)

    # The server goes: the station's end with why, the wait; then it is back.
    mark = len(notes.said)
    end(server)
    waiting = lambda: [l for l in lines(notes, mark) if l.startswith("Reconnecting to")]
    wait_for(waiting, 15, "the wait")
    said = lines(notes, mark)
    # The end and the wait come in one change of state: one message.
    check(len(said) >= 1 and said[0].startswith("Disconnected from ECHO via 127.0.0.1: ") and
          said[0].endswith(". Reconnecting to the AGWPE server at 127.0.0.1 in 2 seconds"),
          "the server's going is said with why, then the wait (%s)" % said[:1])
    refused = lambda: [l for l in lines(notes, mark) if "Connection refused" in l]
    wait_for(refused, 15, "a refused attempt")
    check(refused() and refused()[0].startswith("Could not reach the AGWPE server at 127.0.0.1, "
                                                "port %d: Connection refused. Reconnecting" % port),
          "a refused attempt says why once, then the wait (%s)" % refused()[:1])
    status = lambda: [safe(lambda: o.name, "") for o in
                      find(app, lambda o: o.getRole() == pyatspi.ROLE_LABEL and
                           has_state(o, pyatspi.STATE_SHOWING))]
    countdown = wait_for(lambda: [s for s in status() if s.startswith("Reconnecting in ")], 10,
                         "the countdown")
    check(bool(countdown), "the status bar counts down to the next attempt (%s)" % countdown)
    server, _ = serve(AGWSIM, port)
    back = lambda: [l for l in lines(notes, mark) if "The AGWPE server is back" in l]
    check(wait_for(back, 30, "back"), "the server's return is said")
    check(len(back()) == 1, "once")
    stale = wait_for(lambda: not [s for s in status() if "disconnected: " in s or
                                  s.startswith("Reconnecting in ")], 10,
                     "the old end gone from the status bar")
    check(stale, "the status bar no longer keeps the server's old end (%s)" % status())


def main():
    desktop()
    notes = Notifications()
    node_scenario(notes)
    # One Morvane at a time on the bus: the first goes before the second comes.
    for process in list(atspi_rig.started):
        if process.args and process.args[0] == MORVANE:
            end(process)
    gone = lambda: not any(safe(lambda: a.name) == "morvane"
                           for a in pyatspi.Registry.getDesktop(0))
    check(wait_for(gone, 20, "the first Morvane gone"), "the node's Morvane has ended")
    agw_scenario(notes)


run(main)
