/*
 * An application-wide event filter notices a message box as it is shown, and a zero timer then
 * rejects it and fails the test. Whether a test expects the box is asked twice, at the show and
 * again when the timer fires. The startup hook at the end installs the guard with the application
 * as its parent.
 */
#include "UnexpectedBoxGuard.h"

#include "DialogExpectation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

UnexpectedBoxGuard::UnexpectedBoxGuard(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool UnexpectedBoxGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        qobject_cast<QMessageBox*>(watched) && !DialogExpectation::held()) {
        // Closed from the box's own event loop, once it runs: closing it
        // inside its show would return from exec() before the program saw it.
        QPointer<QObject> box(watched);
        // The QPointer turns null if the box is destroyed before the timer fires.
        QTimer::singleShot(0, this, [this, box] {
            if (box)
                closeIfStillOpen(box);
        });
    }
    // False lets the event through, so the box opens normally.
    return false;
}

void UnexpectedBoxGuard::closeIfStillOpen(QObject* object)
{
    auto* box = qobject_cast<QMessageBox*>(object);
    if (!box || !box->isVisible() || DialogExpectation::held())
        return;
    const QByteArray said = QStringLiteral("An unexpected message box was shown: \"%1\": %2")
                                .arg(box->windowTitle(), box->text())
                                .toUtf8();
    box->reject();
    QTest::qFail(said.constData(), __FILE__, __LINE__);
}

namespace {
void InstallUnexpectedBoxGuard()
{
    new UnexpectedBoxGuard(QCoreApplication::instance());
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(InstallUnexpectedBoxGuard)
