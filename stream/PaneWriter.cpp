#include "stream/PaneWriter.h"

#include "stream/PaneAppender.h"
#include "stream/PaneBatch.h"
#include "stream/PaneFollow.h"
#include "stream/ReadableColour.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>
#include <QPlainTextEdit>

void PaneWriter::write(QPlainTextEdit* pane, const TextRuns& runs, const Beep& beep)
{
    if (!pane || runs.isEmpty())
        return;
    PaneAppender out(pane);
    const QString paragraphEnd(QLatin1Char('\r'));
    quint32 colour = TextRun::NoColour;
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            colour = run.colour;
            out.insert(run.text, colour);
            break;
        case TextRun::Kind::ParagraphEnd:
            // In the colour of the text before it, so that runs of one
            // colour and their line ends go in as one insert.
            out.insert(paragraphEnd, colour);
            break;
        case TextRun::Kind::RemoveShown:
            out.removeLastCharacters(run.count);
            break;
        case TextRun::Kind::Bell:
            if (beep)
                beep();
            else
                QApplication::beep();
            break;
        }
    }
    out.finish();
}

TextRuns PaneWriter::typedRuns(TextRuns echo)
{
    for (TextRun& run : echo) {
        if (run.kind != TextRun::Kind::Text)
            continue;
        if (run.colour == EchoSentColour)
            run.colour = ReadableColour::SentLine;
        else if (run.colour == EchoHeldColour)
            run.colour = ReadableColour::HeldLine;
    }
    return echo;
}

PaneWriter::Scheme PaneWriter::schemeNamed(const QString& name)
{
    if (name == QLatin1String("light"))
        return Scheme::Light;
    if (name == QLatin1String("dark"))
        return Scheme::Dark;
    return Scheme::Desktop;
}

QString PaneWriter::schemeName(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Light:
        return QStringLiteral("light");
    case Scheme::Dark:
        return QStringLiteral("dark");
    case Scheme::Desktop:
        break;
    }
    return QStringLiteral("desktop");
}

void PaneWriter::setScheme(QPlainTextEdit* pane, Scheme scheme)
{
    if (!pane)
        return;
    QPalette palette = pane->palette();
    const QPalette desktop = QApplication::palette(pane);
    QColor base = desktop.color(QPalette::Base);
    QColor text = desktop.color(QPalette::Text);
    if (scheme == Scheme::Light) {
        base = QColor::fromRgba(LightBase);
        text = QColor::fromRgba(LightText);
    } else if (scheme == Scheme::Dark) {
        base = QColor::fromRgba(DarkBase);
        text = QColor::fromRgba(DarkText);
    }
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
    }
    pane->setPalette(palette);
    recolour(pane);
}

void PaneWriter::recolour(QPlainTextEdit* pane)
{
    PaneAppender::settle(pane);
    const quint32 background = pane->palette().color(QPalette::Base).rgba();
    QTextDocument* document = pane->document();
    // Gathered first: a new format can join a fragment with its neighbours.
    struct Change {
        int from;
        int to;
        QTextCharFormat format;
    };
    QVector<Change> changes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QVariant own = format.property(PaneBatch::OwnColourProperty);
            if (!own.isValid())
                continue;
            const quint32 wanted = ReadableColour::readable(own.toUInt(), background);
            if (format.foreground().color().rgba() == wanted)
                continue;
            QTextCharFormat recoloured = format;
            recoloured.setForeground(QColor::fromRgba(wanted));
            changes.append({fragment.position(), fragment.position() + fragment.length(),
                            recoloured});
        }
    }
    if (changes.isEmpty())
        return;
    PaneFollow::of(pane)->ownChange([&] {
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        for (const Change& change : qAsConst(changes)) {
            cursor.setPosition(change.from);
            cursor.setPosition(change.to, QTextCursor::KeepAnchor);
            cursor.setCharFormat(change.format);
        }
        cursor.endEditBlock();
    });
}
