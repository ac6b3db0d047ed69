#pragma once

#include <QCoreApplication>
#include <QString>

// What the operator is asked before Morvane ends while sessions are up: node
// tabs and callers told apart (one may matter more than the other), and a
// running YAPP transfer named.
class ClosingQuestion {
    Q_DECLARE_TR_FUNCTIONS(ClosingQuestion)

public:
    // Empty when nothing is connected: nothing to ask.
    static QString text(int nodes, int callers, bool transfer);
};
