#pragma once

#include <QObject>

// Closes any message box that opens while no test expects one, and fails the
// running test with the box's title and text. Without it a test whose program
// shows a box nobody answers waits in the box's event loop until the test
// runner's timeout and reports nothing of why. One guard is installed in every
// test program as the application starts (UnexpectedBoxGuard.cpp); it acts
// only on QMessageBox, so programs without widgets never meet it.
class UnexpectedBoxGuard : public QObject {
public:
    explicit UnexpectedBoxGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeIfStillOpen(QObject* box);
};
