#pragma once

#include <QHash>
#include <QObject>
#include <QTextCharFormat>
#include <QTextCursor>

class PaneFollow;
class QPlainTextEdit;

// The output a pane receives within one settle interval, gathered into one
// edit of its document. A shown QPlainTextEdit lays out, resizes its scroll bars,
// scrolls and repaints after every edit, which costs far more than the text
// of a small piece (a monitor frame, a few bytes of session text); here that
// work is done once per SettleInterval at most, or when settle() is called.
// The document's text is up to date at once; its layout, the scroll bar and
// the screen follow when the batch settles, at most SettleInterval after the
// first text of the batch. The open batches of all panes settle at the same
// tick, so that a window's panes are painted together.
//
// One per pane, made on first use as a child of the pane.
class PaneBatch : public QObject {
    Q_OBJECT
public:
    // About 30 layouts and repaints a second at most, and text on screen
    // within 50 ms of its read with room for a busy event loop.
    static constexpr int SettleInterval = 30; // ms

    // The pane's batch, opened if it is not open.
    static PaneBatch* open(QPlainTextEdit* pane);
    // Settles the pane's open batch now, if it has one.
    static void settle(QPlainTextEdit* pane);
    // Trims every pane to the scrollback now.
    static void trimAll();

    // Whether the pane follows its end (see PaneFollow).
    bool atBottom() const;
    QTextCursor& cursor() { return editCursor; }
    // Text formats keep the colour the text was written in under this
    // property, so that a new background can make it readable again.
    static constexpr int OwnColourProperty = QTextFormat::UserProperty + 1;
    // The character format of text in `colour` (AARRGGBB) made readable on
    // the pane's background; TextRun::NoColour: the pane's own colour.
    const QTextCharFormat& format(quint32 colour);

    // Lays the batch out, trims the scrollback and shows the end when the
    // pane follows it.
    void settleNow();

    // Paragraphs at the end of a pane that follows its end which keep their
    // glyphs from layout to paint: about a screenful. Older ones keep none.
    static constexpr int CachedNewestLines = 64;

private:
    explicit PaneBatch(QPlainTextEdit* pane);
    ~PaneBatch() override;
    void trim();

    static constexpr int MaxFormats = 512;

    QPlainTextEdit* pane;
    PaneFollow* follow;
    QTextCursor editCursor;
    // At the oldest paragraph that may keep its glyphs.
    QTextCursor oldestCached;
    bool isOpen = false;
    QHash<quint32, QTextCharFormat> formats;
    quint32 formatsBackground = 0; // the background the formats were made for
};
