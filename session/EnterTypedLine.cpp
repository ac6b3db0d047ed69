#include "session/EnterTypedLine.h"

#include "session/CommandHistory.h"
#include "session/TypedLines.h"

bool EnterTypedLine(const QByteArray& text, CommandHistory& history, bool connected,
                    const QString& notConnected, const TypedLineEnds& ends)
{
    // An empty line is filed too: Up then recalls it as sent.
    history.file(text);
    ends.activity();
    if (!connected) {
        ends.echo(notConnected, NotConnectedColour);
        return false;
    }
    for (const QByteArray& line : TypedLines(text)) {
        ends.write(line);
        ends.echo(QString::fromUtf8(line), SentLineColour);
    }
    return true;
}
