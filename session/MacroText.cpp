/*
 * Expands a macro in one pass from left to right. Plain characters and field values collect in the
 * current line; a LF or a %file closes it, and closed lines gather in a Lines step until a File
 * step comes between. fieldAt recognises the names, expand builds the steps, and preview flattens
 * them again for display.
 */
#include "session/MacroText.h"

namespace MacroText {

namespace {

enum class Field { None, Call, Time, Date, UtcTime, UtcDate, File, Percent };

struct Name {
    const char* text;
    Field field;
};

// %utc... first: none is the start of another, but the order is plain.
const Name Names[] = {
    {"utctime", Field::UtcTime}, {"utcdate", Field::UtcDate}, {"call", Field::Call},
    {"time", Field::Time},       {"date", Field::Date},       {"file", Field::File},
};

// The field whose name starts at `at` (just after a "%"), and its length.
Field fieldAt(const QString& text, int at, int* length)
{
    if (at < text.size() && text.at(at) == QLatin1Char('%')) {
        *length = 1;
        return Field::Percent;
    }
    for (const Name& name : Names) {
        const QLatin1String word(name.text);
        const int end = at + int(word.size());
        if (end > text.size() ||
            QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        // "%times" is no field, but "%time2" gives the time followed by a 2.
        if (end < text.size() && text.at(end).isLetter())
            continue;
        *length = int(word.size());
        return name.field;
    }
    return Field::None;
}

} // namespace

QList<Step> expand(const QString& text, const Fields& fields)
{
    QList<Step> steps;
    QString line;
    bool lineStarted = false; // the current line holds something or was ended by a LF
    // Opens a new Lines step only at the start or after a File step, so neighbouring lines share
    // one.
    auto endLine = [&steps, &line]() {
        if (steps.isEmpty() || steps.last().kind != Step::Kind::Lines)
            steps.append(Step());
        steps.last().lines.append(line);
        line.clear();
    };
    // Both come from the one given moment, so all time and date fields of a macro agree.
    const QDateTime local = fields.now.toLocalTime();
    const QDateTime utc = fields.now.toUTC();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            endLine();
            lineStarted = false;
            continue;
        }
        if (c != QLatin1Char('%')) {
            line += c;
            lineStarted = true;
            continue;
        }
        int length = 0;
        const Field field = fieldAt(text, i + 1, &length);
        switch (field) {
        case Field::None:    // sent as typed
        case Field::Percent: // "%%": one of them
            line += c;
            break;
        case Field::Call:
            // Values go in as they stand: only the macro's text is scanned, so a "%" inside the
            // call is not expanded.
            line += fields.call;
            break;
        case Field::Time:
            line += local.toString(QStringLiteral("HH:mm"));
            break;
        case Field::Date:
            line += local.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case Field::UtcTime:
            line += utc.toString(QStringLiteral("HH:mm"));
            break;
        case Field::UtcDate:
            line += utc.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case Field::File:
            // A %file at the start of a line sends no empty line ahead of the file.
            if (!line.isEmpty())
                endLine();
            line.clear();
            steps.append(Step{Step::Kind::File, {}});
            // In "a%file\nb" the length grows from 4 to 5, so the scan goes on at b and no empty
            // line comes between.
            if (i + 1 + length < text.size() && text.at(i + 1 + length) == QLatin1Char('\n'))
                ++length;
            lineStarted = false;
            break;
        }
        if (field != Field::None && field != Field::File)
            lineStarted = true;
        // Skips the field's name; the loop's own step passes the "%". For no field the length is 0
        // and the next character is read as usual.
        i += length;
    }
    // "a" and "a\n" both give one line: after a closing LF nothing has been started.
    if (lineStarted)
        endLine();
    return steps;
}

QString preview(const QList<Step>& steps, const QString& fileText)
{
    QStringList shown;
    for (const Step& step : steps) {
        if (step.kind == Step::Kind::File)
            shown.append(fileText);
        else
            shown.append(step.lines);
    }
    return shown.join(QLatin1Char('\n'));
}

} // namespace MacroText
