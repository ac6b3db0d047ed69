#pragma once

#include <QByteArray>

// What the monitor pane shows of a frame's info field, whatever carried the
// frame: the monitor text of an AGWPE server (Direwolf's header line, CR, the
// info field) or Morvane's own of a frame heard over KISS, which has the
// same form (ax25/Ax25MonitorText). Text shows as it came; an info field that
// is no text shows as one short line in angle brackets instead of its bytes,
// which would only fill the pane with stray characters:
//
//   <XID 27 bytes: half duplex, REJ, modulo 8, N1 256, k 4, T1 3000 ms, N2 10>
//   <XID 23 bytes>            the parameters did not all arrive
//   <YAPP data 128 bytes>     a data frame: STX, a length byte (0 for 256),
//                             the data and, with YAPPC, a checksum byte
//   <40 bytes of binary data> anything else that is no text
//
// Stateless; any thread.
namespace MonitorInfo {

// No text: more than one byte in MaxControlShare is a control byte other than
// CR, LF, TAB and BEL (DEL counts as one). Bytes from 0x80 up are text: the
// pane reads UTF-8 or the host's charset.
constexpr int MaxControlShare = 10;
bool isText(const QByteArray& info);

// `header`: the frame's monitor header line, which names its type ("<XID")
// and may give its length (Len=). Where Len= says more than arrived the
// field was cut short, as an AGWPE server cuts a binary field at its first
// NUL: the size shown is Len=, and the field counts as no text.
QByteArray shown(const QByteArray& header, const QByteArray& info);

} // namespace MonitorInfo
