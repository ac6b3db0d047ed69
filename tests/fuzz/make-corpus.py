#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/.

The seeds are committed; run this again only to change them. Inputs of the
stream targets start with the cut descriptors that InputCutter reads: a count
byte, then two bytes per read (size - 1 in the low 12 bits, flags above).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Read flags of fuzz_demux.
END_TRANSFER, NEW_CONNECTION, BEGIN_SEND, TOGGLE_PORT = 1, 2, 4, 8
# Read flags of the YAPP targets.
YAPP_NEW_CONNECTION, YAPP_RESTART = 1, 2


def cuts(*reads):
    """reads: sizes, or (size, flags) pairs."""
    out = bytes([len(reads)])
    for r in reads:
        size, flags = (r, 0) if isinstance(r, int) else r
        v = (size - 1) | (flags << 12)
        out += bytes([v & 0xFF, v >> 8])
    return out


def whole(*pieces):
    """One read per piece, exactly as given."""
    return cuts(*[len(p) for p in pieces]) + b"".join(pieces)


def frame(kind, body):
    return bytes([kind, len(body)]) + body


def data_frame(block, checksum=False):
    length = len(block) & 0xFF  # 256 bytes go out with length byte 00
    out = bytes([0x02, length]) + block
    if checksum:
        out += bytes([sum(block) & 0xFF])
    return out


def file_bytes(n):
    return bytes((i * 31 + 7) & 0xFF for i in range(n))


def write(target, name, content):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


def demux():
    t = "fuzz_demux"
    write(t, "normal-session-exchange", whole(
        b"Connected to NODE\rNODE:G1ABC-2} Welcome\r\x1b\x21Red text\x07\r",
        b"ab\xffx\xfecd",
        b"\x00",
        b"\x00\xff1:Fm G2DEF To G1ABC <I C>\r\xfeNODE:G1ABC-2} ",
        b"Ports\r  1 VHF\r  3 HF\r"))
    write(t, "monitor-section-split-over-two-reads", whole(
        b"ab\xff3:Fm G1ABC To CQ <UI pid=F0 Len=12>",
        b" hello there\r\xfecd\r",
        b"text then a lone section start\xff",
        b"monitor text up to here\xfeand session text after"))
    write(t, "empty-sections-and-stray-section-ends", whole(
        b"\xff\xfe", b"a\xfeb\xff\xfe\xff\xfec\r", b"\xfe\xfe\xfe"))
    write(t, "port-list", whole(
        b"\xff\xff2|1|3|",
        b"text\xff\xff4|1|2|3|31|",
        b"\xff\xff3|0|32|12345678901234|", b"\xff\xff-1|5||7|") )
    write(t, "port-list-with-toggled-mask", cuts(9, (12, TOGGLE_PORT)) +
          b"\xff\xff2|1|3|" + b"\xff\xff3|1|2|3|")
    write(t, "yapp-start-then-transfer-bytes", cuts(2, 40, (20, END_TRANSFER), 2) +
          b"\x05\x01" +
          b"\x01\x0aA.TXT\x00300\x00\xff\xfe\xff\xff\x02\x05hello\x03\x01\x04\x01\x00\x00\x00" +
          b"back to session text" + b"\x05\x01")
    write(t, "yapp-start-not-final-is-text", whole(b"\x05\x01more", b"x\x05\x01"))
    write(t, "new-connection-ends-section", cuts(10, (10, NEW_CONNECTION)) +
          b"ab\xffopen mon" + b"now text\r\xfe")
    write(t, "operator-send-passes-through", cuts(6, (8, BEGIN_SEND), (6, END_TRANSFER)) +
          b"hello\r" + b"\x06\x01\x06\x02\xff\xfe" + b"done\r\n")


def yapp_receive():
    t = "fuzz_yapp_receive"
    content = file_bytes(300)
    plain = (frame(0x01, b"A.TXT\x00300\x00") + data_frame(content[:256]) +
             data_frame(content[256:]) + b"\x03\x01" + b"\x04\x01")
    write(t, "plain-300-byte-receive", cuts() + plain)
    write(t, "plain-300-byte-receive-in-small-reads", cuts(1, 3, 7, 64, 255) + plain)
    date = b"5A2B3C4D"
    yappc = (frame(0x01, b"B.TXT\x00300\x00" + date + b"\x00") +
             data_frame(content[:250], True) + data_frame(content[250:], True) +
             b"\x03\x01" + b"\x04\x01")
    write(t, "yappc-300-byte-receive", cuts(2, 100, 4095) + yappc)
    write(t, "yappc-bad-checksum", cuts() + frame(0x01, b"C.TXT\x0010\x00" + date + b"\x00") +
          b"\x02\x0a" + content[:10] + b"\x00")
    write(t, "space-padded-size-and-path-in-name", cuts() +
          frame(0x01, b"dir/sub/D.TXT\x00    300\x00") + data_frame(content[:125]) +
          data_frame(content[125:250]) + data_frame(content[250:]) + b"\x03\x01\x04\x01")
    write(t, "size-above-limit", cuts() + frame(0x01, b"BIG.BIN\x00100001\x00"))
    write(t, "size-at-limit-then-short-end", cuts() + frame(0x01, b"E.BIN\x00100000\x00") +
          data_frame(content[:200]) + b"\x03\x01\x04\x01")
    write(t, "empty-file", cuts() + frame(0x01, b"EMPTY\x000\x00") + b"\x03\x01\x04\x01")
    write(t, "too-much-data", cuts() + frame(0x01, b"F.TXT\x005\x00") + data_frame(content[:6]))
    write(t, "far-station-cancels", cuts() + frame(0x01, b"G.TXT\x00300\x00") +
          data_frame(content[:20]) + frame(0x18, b"Operator abort"))
    second = frame(0x01, b"H.TXT\x000\x00") + b"\x03\x01\x04\x01"
    write(t, "second-transfer-after-restart",
          cuts(len(plain), (len(second), YAPP_RESTART)) + plain + second)
    write(t, "unexpected-frame", cuts() + b"\x07\x01")
    write(t, "repeated-send-request", cuts() + b"\x05\x01" + frame(0x01, b"I.TXT\x003\x00") +
          data_frame(b"abc") + b"\x03\x01\x04\x01")


def yapp_send():
    t = "fuzz_yapp_send"
    write(t, "plain-send", cuts(2, 2, 2, 2) + b"\x06\x01\x06\x02\x06\x03\x06\x04")
    write(t, "yappc-send", cuts() + b"\x06\x01" + b"\x06\x06" + b"\x06\x03" + b"\x06\x04")
    write(t, "resume-request", cuts(2, 10, 2, 2) + b"\x06\x01" +
          frame(0x15, b"R\x00100\x00") + b"\x06\x03\x06\x04")
    write(t, "resume-request-with-checksums", cuts(2, 13, 2, 2) + b"\x06\x01" +
          frame(0x15, b"R\x00100\x00C\x00") + b"\x06\x03\x06\x04")
    write(t, "resume-beyond-the-file", cuts() + b"\x06\x01" + frame(0x15, b"R\x00301\x00"))
    write(t, "receiver-refuses", cuts() + b"\x06\x01" + frame(0x15, b"File Already Exists"))
    write(t, "receiver-refuses-without-reason", cuts() + b"\x06\x01\x15\x00")
    write(t, "receiver-cancels", cuts() + b"\x06\x01\x06\x02" + frame(0x18, b"Disk full"))
    write(t, "resend-after-restart", cuts(8, (8, YAPP_RESTART)) +
          b"\x06\x01\x06\x02\x06\x03\x06\x04" + b"\x06\x01\x06\x06\x06\x03\x06\x04")


def hostparams():
    t = "fuzz_hostparams"
    entry = lambda i: bytes([i + 1])
    write(t, "full-entry", entry(0) + b"gb7abc.ampr|8011|G1ABC|secret|4 1 1 0 1 0 1 1\r")
    write(t, "empty-entry", entry(3) + b"|0|||")
    write(t, "port-with-letters-and-no-password", entry(5) + b"node|123abc|user||ff 1 0 0 1 1\r")
    write(t, "short-value", entry(7) + b"a|b|c")
    write(t, "monitor-field-with-separators", entry(15) + b"h|1|u|p|3 2|x|y\r")
    write(t, "long-fields", entry(2) + b"n" * 120 + b"|99999999999|" + b"u" * 90 + b"|" +
          b"p" * 90 + b"|" + b"m" * 90)
    write(t, "utf8-across-the-limit", entry(4) + b"x" * 98 + "\u00e9\u00e9".encode() +
          b"|-42| user|pass|")
    write(t, "no-separator", entry(1) + b"just a host")
    write(t, "index-below-table", bytes([0]) + b"h|1|u|p|m")
    write(t, "index-above-table", bytes([17]) + b"h|1|u|p|m")


def monitorfield():
    t = "fuzz_monitorfield"
    write(t, "initial-flags", b"4 1 1 0 1 0 1 1\r")
    write(t, "six-numbers", b"ff 1 0 0 1 1\r")
    write(t, "two-numbers", b"3 2")
    write(t, "prefixes-signs-and-overflow", b"0x1F -1 ffffffff 100000000 +a 0X")
    write(t, "not-hex", b"zz 1 1")
    write(t, "empty", b"")
    write(t, "tabs-and-newlines", b"\t80000004\n\x0b1\x0c0\r 1")


def portlist():
    t = "fuzz_portlist"
    write(t, "two-ports", b"\x04" + b"2|1|3|")
    write(t, "count-above-ports", b"\xff" + b"9|1|2")
    write(t, "ports-out-of-range-and-long-labels", b"\x04" + b"4|0|32|-1|12345678901234")
    write(t, "negative-count-takes-all", b"\x01" + b"-1|1|2|3|4|5")
    write(t, "runs-of-separators", b"\x10" + b"||3|||1||2|||")
    write(t, "nul-inside", b"\x04" + b"3|1\x00|2|3")
    write(t, "all-ports", b"\xff" + b"32|" + b"|".join(str(i).encode() for i in range(32)))


def linedecoder():
    t = "fuzz_linedecoder"
    terminal, monitor, bells, colour = 0, 1, 2, 4
    write(t, "terminal-prompt-then-coloured-answer", bytes([bells | colour]) + whole(
        b"Welcome\r\x1b\x22news\r", b"SIMNODE:G0SIM-1} ", b"\x1b\x63Ding!\x07 rings\r",
        b"caf\xc3", b"\xa9 ab\x1b\x0bcd\x00hidden\rnext\x1b"))
    write(t, "terminal-long-line-without-cr", bytes([bells | colour]) + cuts(4000, 4000, 4000) +
          b"x" * 9000 + b"\x07" + b"y" * 3000)
    write(t, "monitor-frames", bytes([monitor | colour]) + whole(
        b"\x1b\x111:Fm G8ABC To G8XYZ <I C>\r", b"hello\x1b\x10 there\r\x1b",
        b"\x10partial", b" line\r"))
    write(t, "monitor-colour-off", bytes([monitor]) + whole(b"\x1b\x11a\rb\r\x1b\x10c\r"))
    # The fallback for text that is not UTF-8, in bits 3 and 4 of the first byte.
    windows1252, ibm437, utf8_only = 0 << 3, 1 << 3, 2 << 3
    write(t, "terminal-latin1-and-utf8-lines-cut-inside-characters",
          bytes([bells | colour | windows1252]) + cuts(3, 1, 5, 2, 7) +
          b"Gr\xc3\xb6\xc3\x9fe\rGr\xf6\xdfe\r\x1b\x22caf\xc3\xa9 \xe9t\xe9\r"
          b"Name f\xfcr \x80 \x93ok\x94} ")
    write(t, "terminal-utf8-split-between-reads", bytes([bells | colour | windows1252]) +
          whole(b"Node \xf0\x9f", b"\x93\xa1 \xe2", b"\x82", b"\xac} ", b"caf\xc3", b"\r"))
    write(t, "terminal-cp437-box-with-codes", bytes([bells | colour | ibm437]) + whole(
        b"\x1b\x63\xc9\xcd\xcd\xbb\r\xba\x1b\x22ok\xba\r",
        b"\xc8\xcd\xcd\xbc\r\xe2\x94\x80 still UTF-8\r\xb0\xb1\xb2\xdb"))
    write(t, "terminal-utf8-only-replacement-marks", bytes([colour | utf8_only]) +
          whole(b"Gr\xf6\xdfe\r\xc3", b"\xa9\x00\xe9\rx\xc3\x1b\x22y\r"))
    write(t, "terminal-long-line-utf8-head-then-8bit", bytes([bells | colour | windows1252]) +
          cuts(4095, 4095, 4095) + b"\xc3\xa9" + b"x" * 8100 + b"\xe9" * 4 +
          b"\xc3\xa9" * 100 + b"\r" + b"\xe9" + b"y" * 9000)
    write(t, "monitor-latin1-cp437-and-long-lines", bytes([monitor | colour | ibm437]) + whole(
        b"\x1b\x111:Fm G8ABC To G8XYZ <UI>: \xc4\xc4\r",
        b"\x1b\x10\xe2\x94\x80" + b"z" * 2100, b"\xc4\r", b"\xb3" + b"q" * 2500,
        b"\xc3\xa9\r"))


def agw(kind, data=b"", port=0, pid=0xF0, call_from=b"", call_to=b"", length=None):
    """One AGWPE frame: the 36-byte header, then the data."""
    size = len(data) if length is None else length
    pad = lambda c: (c + b"\0" * 10)[:10]
    return (bytes([port, 0, 0, 0, ord(kind), 0, pid, 0]) + pad(call_from) + pad(call_to) +
            size.to_bytes(4, "little") + b"\0\0\0\0" + data)


def agwframes():
    t = "fuzz_agwframes"
    greeting = (agw("R", (2005).to_bytes(4, "little") + (127).to_bytes(4, "little")) +
                agw("G", b"1;Port1 1200 baud;Port2 INVALID CHANNEL;\0") +
                agw("X", b"\x01", call_from=b"N0CALL-1"))
    write(t, "greeting-in-one-read", cuts() + greeting)
    write(t, "greeting-cut-inside-headers", cuts(5, 31, 1, 40, 3) + greeting)
    write(t, "session-and-monitor-frames", cuts(36, 7, 100) +
          agw("C", b"*** CONNECTED With Station N0CALL-2\r\0", call_from=b"N0CALL-2",
              call_to=b"N0CALL-1") +
          agw("D", b"hello from B\r", call_from=b"N0CALL-2", call_to=b"N0CALL-1") +
          agw("I", b" 1:Fm N0CALL-1 To N0CALL-2 <I S0 R0 pid=F0 Len=13 P=0 >[20:57:59]\r"
              b"hello from A\r\r\0", call_from=b"N0CALL-1", call_to=b"N0CALL-2") +
          agw("Y", b"\x02\0\0\0") + agw("d", b"*** DISCONNECTED RETRYOUT With X\r\0"))
    write(t, "calls-without-nul-and-unknown-kind", cuts() +
          agw("Q", b"???", call_from=b"ABCDEFGHIJ", call_to=b"KLMNOPQRST") + agw("D", b"x"))
    write(t, "huge-length-ends-the-stream", cuts(20, 20) + agw("D", b"", length=70000) +
          agw("D", b"after"))


if __name__ == "__main__":
    for make in (demux, yapp_receive, yapp_send, hostparams, monitorfield, portlist, linedecoder,
                 agwframes):
        make()
    sys.exit(0)
