#pragma once

#include <functional>

#include "RenderedPane.h"
#include "session/SessionObserver.h"

#include <QStringList>
#include <QVector>

// A view that keeps what a node session reports: the two panes as they
// would show, the port items, and how often the state changed.
class RecordingSessionView : public SessionObserver {
public:
    RenderedPane terminal;
    RenderedPane monitor;
    QVector<QString> ports = QVector<QString>(32);
    int stateChanges = 0;
    QVector<QAbstractSocket::SocketError> errors;

    void terminalRuns(const TextRuns& runs) override { terminal.apply(runs); }
    void monitorRuns(const TextRuns& runs) override { monitor.apply(runs); }
    void portItem(int index, const QString& label, bool visible, bool checked) override
    {
        ports[index] = visible ? label + (checked ? " ticked" : "") : QString();
    }
    void stateChanged() override
    {
        ++stateChanges;
        if (onStateChanged)
            onStateChanged();
    }
    // Called at each change of state, when set.
    std::function<void()> onStateChanged;
    void socketError(QAbstractSocket::SocketError error, const QString&) override
    {
        errors << error;
    }
    void transferFinished(const QString& fileName, bool ended) override
    {
        finished << fileName + (ended ? " ended" : " cancelled");
    }
    QStringList finished;
    void callMentioned(const QString& excerpt) override { mentions << excerpt; }
    QStringList mentions;

    // The visible port items, in order.
    QStringList visiblePorts() const
    {
        QStringList shown;
        for (const QString& port : ports)
            if (!port.isEmpty())
                shown << port;
        return shown;
    }
};
