#pragma once

#include <QCoreApplication>
#include <QString>

class Session;

// What a session's change of state is said as, for the screen reader: each
// kind of state once, in order, with the reason of a link's end. The
// reconnect countdown reports every second; it is said once.
class SessionStateWords {
    Q_DECLARE_TR_FUNCTIONS(SessionStateWords)

public:
    // What to say of `session` as it reports a change now; empty: nothing
    // (the same kind of state as before, or nothing worth saying).
    QString next(const Session& session);

private:
    QString stateKind;  // the kind of state said last
    QString reasonSaid; // the reason of the link's end said last
};
