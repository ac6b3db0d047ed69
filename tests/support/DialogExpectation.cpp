#include "DialogExpectation.h"

#include <QHash>
#include <QtTest>

namespace {
// Expectations by id, each with the test that took it. The GUI thread only,
// as every dialog is.
QHash<DialogExpectation::Id, QByteArray>& Expectations()
{
    static QHash<DialogExpectation::Id, QByteArray> held;
    return held;
}
DialogExpectation::Id lastId = 0;
} // namespace

QByteArray DialogExpectation::runningTest()
{
    QByteArray running = QTest::currentTestFunction();
    if (const char* row = QTest::currentDataTag())
        running += QByteArray("/") + row;
    return running;
}

DialogExpectation::Id DialogExpectation::begin()
{
    Expectations().insert(++lastId, runningTest());
    return lastId;
}

void DialogExpectation::end(Id id)
{
    Expectations().remove(id);
}

bool DialogExpectation::held()
{
    const QByteArray running = runningTest();
    for (const QByteArray& test : Expectations())
        if (test == running)
            return true;
    return false;
}
