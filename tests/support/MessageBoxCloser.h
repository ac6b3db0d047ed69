#pragma once

#include "DialogExpectation.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

// Watches for modal dialogs while a test runs and closes each one, keeping the
// text of every message box it closed. A test never hangs on a box. While it
// lives, boxes are expected: the guard against unexpected ones stands aside.
class MessageBoxCloser : public QObject {
public:
    explicit MessageBoxCloser(QObject* parent = nullptr);
    QStringList texts; // message box texts, in the order they were closed
    QStringList titles;

private:
    void poll();
    ExpectingDialog expecting;
    QTimer* timer;
};
