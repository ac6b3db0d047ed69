#pragma once

#include "stream/TextRun.h"

#include <QString>
#include <functional>

class QPlainTextEdit;

// The one place that puts decoded runs into a pane: text at the end in its
// colour, paragraph ends, the removal of what a pending line showed, and the
// bells, through the pane append rule of PaneAppender. Each colour is made
// readable on the pane's own background (its palette's Base, see
// ReadableColour), so one set of colours serves light and dark panes.
namespace PaneWriter {

using Beep = std::function<void()>;

// `beep` rings a bell run; null: the system beep.
void write(QPlainTextEdit* pane, const TextRuns& runs, const Beep& beep = Beep());

// The colours a session echoes what the operator typed in (see
// SessionObserver::echoRuns): lines sent in black, lines held back (during a
// transfer, or until the connection is up) in grey. The node's own black and
// grey text is the same colour.
constexpr quint32 EchoSentColour = 0xFF000000;
constexpr quint32 EchoHeldColour = 0xFF808080;

// `echo` with its sent lines in ReadableColour::SentLine and its held ones
// in ReadableColour::HeldLine, so that the pane tells them from each other
// and from the node's text; the program's words about them (red) stay.
TextRuns typedRuns(TextRuns echo);

// The pane's background and text colours: the desktop's (the application
// palette's Base and Text), or a light or a dark pane whatever the desktop.
enum class Scheme { Desktop, Light, Dark };
constexpr quint32 LightBase = 0xFFFFFFFF;
constexpr quint32 LightText = 0xFF000000;
constexpr quint32 DarkBase = 0xFF1E1E1E;
constexpr quint32 DarkText = 0xFFE0E0E0;

// The stored names "desktop", "light" and "dark"; anything else is Desktop.
Scheme schemeNamed(const QString& name);
QString schemeName(Scheme scheme);

// Sets the pane's Base and Text; text already in the pane takes the new
// scheme too (see recolour).
void setScheme(QPlainTextEdit* pane, Scheme scheme);
// Makes every colour of the text in the pane readable on its Base again,
// from the colour each run was written in.
void recolour(QPlainTextEdit* pane);

} // namespace PaneWriter
