#pragma once

#include "session/CommandHistory.h"
#include "stream/PendingLine.h"

#include <QByteArray>
#include <QMainWindow>

class QAction;
class QLineEdit;
class QMenuBar;
class QSize;
class QTcpSocket;
class QTextEdit;
class QTimer;
class QWidget;

// One inbound session: the ListenSession form, built on `sessionWindow` (the
// window the operator sees), together with the state of that window: the
// connection it carries, its own command history and pending line, and the
// wait for the caller's first data. Records are made on demand, reused for
// later connections and kept for the life of the listen server.
class Ui_ListenSession : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int WindowWidth = 800;
    static constexpr int WindowHeight = 602;
    static constexpr int TitleLimit = 127; // bytes of a composed window title

    Ui_ListenSession();
    ~Ui_ListenSession() override;

    // Builds the form on `ListenSession` (the record's sessionWindow).
    void setupUi(QMainWindow* ListenSession);
    void retranslateUi(QMainWindow* ListenSession);

    // Places the pane and the input line for a window of `size`.
    void layOut(const QSize& size);

    QWidget* centralwidget = nullptr;
    QTextEdit* textEdit = nullptr;
    QLineEdit* lineEdit = nullptr;
    QMenuBar* menubar = nullptr;
    // The connection this window carries; null while the record is free.
    QTcpSocket* clientSocket = nullptr;
    CommandHistory History;
    QMainWindow* sessionWindow = nullptr; // owned by the record
    PendingLine pendingLine;

    QAction* disconnectAction = nullptr;
    // Runs from the moment a connection is accepted until its first data (or
    // the end of the wait): whatever the caller has sent by then is its call.
    QTimer* callTimer = nullptr;
    bool awaitingCall = false;
    // "Inward Connect from <address>:<port> Call ", taken when accepted.
    QByteArray titlePrefix;
};
