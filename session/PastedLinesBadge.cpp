#include "session/PastedLinesBadge.h"

#include "session/InputLineKeys.h"
#include "session/TypedLines.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>

namespace {
constexpr int Gap = 6; // between the badge and the line's right edge, and the text
} // namespace

PastedLinesBadge::PastedLinesBadge(QLineEdit* line) : QLabel(line), line(line)
{
    setObjectName(QStringLiteral("pastedLines"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The line's own text colour: readable on whatever its base is.
    setForegroundRole(QPalette::Text);
    hide();
    // The block stays in the line itself, so the operator sees and edits it
    // and Return sends the line's text as for a typed one; QLineEdit's own
    // 32767 would cut a long paste mid-line with no word. Pastes are checked
    // against PasteLimit in bytes where they come in, and a byte is at least
    // one character of the line: whatever passes fits whole.
    line->setMaxLength(PasteLimit);
    connect(line, &QLineEdit::textChanged, this, &PastedLinesBadge::refresh);
    line->installEventFilter(this);
}

void PastedLinesBadge::refresh()
{
    count = TypedLines(line->text().toUtf8()).size();
    place();
    describe(count < 2 ? QString() : tr("%1 lines").arg(count));
}

void PastedLinesBadge::place()
{
    const int frame =
        line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line)
                         : 0;
    // At most half the line's inside, so that typed text keeps the rest.
    const int room = (line->width() - 2 * frame) / 2 - 2 * Gap;
    QString shown;
    if (count >= 2) {
        for (const QString& form : {tr("%1 lines").arg(count), QString::number(count)}) {
            if (fontMetrics().horizontalAdvance(form) <= room) {
                shown = form;
                break;
            }
        }
    }
    if (shown.isEmpty()) {
        hide();
        line->setTextMargins(0, 0, 0, 0);
        return;
    }
    setText(shown);
    adjustSize();
    const int left = line->width() - frame - width() - Gap;
    move(left, (line->height() - height()) / 2);
    show();
    // The margin counts from the line's outer edge, past wherever the style
    // puts its frame: the text then ends a gap short of the badge.
    line->setTextMargins(0, 0, line->width() - left + Gap, 0);
}

void PastedLinesBadge::describe(const QString& count)
{
    // The line's own description stays; the count follows it.
    QString own = line->accessibleDescription();
    if (!added.isEmpty() && own.endsWith(added))
        own.chop(added.size());
    added = count.isEmpty() ? QString()
                            : own.isEmpty() ? count : QStringLiteral(" (%1)").arg(count);
    if (line->accessibleDescription() != own + added)
        line->setAccessibleDescription(own + added);
}

bool PastedLinesBadge::eventFilter(QObject* watched, QEvent* event)
{
    // A new width or font changes what fits; the children have the line's
    // new font by the time it hears of it.
    if (watched == line && count >= 2) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            place();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}
