/*
 * Picks the sentence by which counts are above zero and the verb by their sum.
 */
#include "app/ClosingQuestion.h"

QString ClosingQuestion::text(int nodes, int callers, bool transfer)
{
    // A running transfer alone asks nothing.
    if (nodes + callers <= 0)
        return QString();
    const QString nodeText = nodes == 1 ? tr("1 node session") : tr("%1 node sessions").arg(nodes);
    const QString callerText = callers == 1 ? tr("1 caller") : tr("%1 callers").arg(callers);
    // 1 node and 0 callers give "is"; 2 and 0 give "are"; 1 and 1 name both kinds.
    QString text;
    if (nodes > 0 && callers > 0)
        text = tr("Close Morvane? %1 and %2 are connected.").arg(nodeText, callerText);
    else if (nodes + callers == 1)
        text = tr("Close Morvane? %1 is connected.").arg(nodes > 0 ? nodeText : callerText);
    else
        text = tr("Close Morvane? %1 are connected.").arg(nodes > 0 ? nodeText : callerText);
    if (transfer)
        text += tr(" A YAPP transfer is running.");
    return text;
}
