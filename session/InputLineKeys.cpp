#include "session/InputLineKeys.h"

#include "session/CommandHistory.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The UTF-8 length of `text` without building it: a paste far past the
// limit is measured, not copied. A lone surrogate counts as the three bytes
// of the replacement character.
qint64 Utf8Size(const QString& text)
{
    qint64 size = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x80) {
            size += 1;
        } else if (c < 0x800) {
            size += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            size += 4;
            ++i;
        } else {
            size += 3;
        }
    }
    return size;
}

} // namespace

bool PasteFits(QLineEdit* line, const QString& text, bool overSelection)
{
    const QString kept = overSelection && line->hasSelectedText()
                             ? QString(line->text()).remove(line->selectionStart(),
                                                             line->selectedText().size())
                             : line->text();
    const qint64 size = Utf8Size(kept) + Utf8Size(text);
    if (size <= PasteLimit)
        return true;
    QMessageBox::information(
        line->window(), QCoreApplication::translate("InputLine", "Morvane"),
        QCoreApplication::translate(
            "InputLine",
            "This paste is too large for the input line: with it the line would hold %L1 "
            "bytes, and it takes at most %L2 (1 MB).\n\nNothing of the paste was taken or "
            "sent; the line keeps what it had.")
            .arg(size)
            .arg(PasteLimit));
    return false;
}

bool PasteIntoInputLine(QLineEdit* line, QClipboard::Mode mode)
{
    if (line->isReadOnly())
        return false;
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!PasteFits(line, text))
        return false;
    // The line's own paste: one undo step, the selection replaced.
    if (mode == QClipboard::Clipboard)
        line->paste();
    else
        line->insert(text);
    return true;
}

bool HandleInputLineEvent(QLineEdit* line, CommandHistory& history, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            PasteIntoInputLine(line);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection where the desktop has one;
        // the line does that itself once the size is known to fit.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && !line->isReadOnly())
            return !PasteFits(line, QGuiApplication::clipboard()->text(QClipboard::Selection),
                              false);
        return false;
    case QEvent::Drop: {
        // A drop goes in at the drop point; the selection stays.
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasText() && !PasteFits(line, drop->mimeData()->text(), false)) {
            drop->ignore();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent->matches(QKeySequence::Paste)) {
            PasteIntoInputLine(line);
            return true;
        }
        const int key = keyEvent->key();
        if (key == Qt::Key_Up) {
            QByteArray text;
            if (history.up(&text)) {
                line->setText(QString::fromUtf8(text));
                line->end(false);
            }
            return true;
        }
        if (key == Qt::Key_Down) {
            line->setText(QString::fromUtf8(history.down()));
            line->end(false);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
