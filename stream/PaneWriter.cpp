#include "stream/PaneWriter.h"

#include "stream/PaneAppender.h"
#include "stream/ReadableColour.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QPlainTextEdit>

void PaneWriter::write(QPlainTextEdit* pane, const TextRuns& runs, const Beep& beep)
{
    if (!pane || runs.isEmpty())
        return;
    PaneAppender out(pane);
    const QString paragraphEnd(QLatin1Char('\r'));
    const quint32 background = pane->palette().color(QPalette::Base).rgba();
    QColor colour;
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            colour = run.colour == TextRun::NoColour
                         ? QColor()
                         : QColor::fromRgba(ReadableColour::readable(run.colour, background));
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
}
