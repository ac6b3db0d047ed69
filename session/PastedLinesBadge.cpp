#include "session/PastedLinesBadge.h"

#include "session/TypedLines.h"

#include <QEvent>
#include <QLineEdit>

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
    connect(line, &QLineEdit::textChanged, this, &PastedLinesBadge::refresh);
    line->installEventFilter(this);
}

void PastedLinesBadge::refresh()
{
    const int count = TypedLines(line->text().toUtf8()).size();
    if (count < 2) {
        hide();
        line->setTextMargins(0, 0, 0, 0);
        describe(QString());
        return;
    }
    setText(tr("%1 lines").arg(count));
    adjustSize();
    place();
    show();
    // The text stops short of the badge.
    line->setTextMargins(0, 0, width() + Gap, 0);
    describe(text());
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

void PastedLinesBadge::place()
{
    move(line->width() - width() - Gap, (line->height() - height()) / 2);
}

bool PastedLinesBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == line && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}
