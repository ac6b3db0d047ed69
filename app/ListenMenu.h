#pragma once

#include <QObject>
#include <functional>

class ListenSessions;
class QMenuBar;

// "&Listen": the listen server's settings, the Callers list, and closing the
// windows of callers who left (enabled only while there is one to close).
class ListenMenu : public QObject {
    Q_OBJECT

public:
    // `confirm` tells the operator what a choice did. Nothing is owned.
    ListenMenu(QMenuBar* menuBar, ListenSessions& listen,
               std::function<void(const QString&)> confirm, QObject* parent = nullptr);
};
