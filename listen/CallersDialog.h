#pragma once

#include "listen/CallersList.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QPushButton;

// The list of inbound callers: each one's call, since when, whether it
// is still connected, has left or was turned away, the port it came in on
// and whether by TCP or AX.25, newest first; a caller's window is raised
// from it (Show Window, Return or a double click). It shows whatever its
// source gives and is told to read it again when callers come and go.
class CallersDialog : public QDialog {
    Q_OBJECT

public:
    struct Caller {
        QString call;
        QDateTime since;
        bool live = false;
        QPointer<QWidget> window;
        // Refused past the limit of callers: no window, never live.
        bool turnedAway = false;
        // The TCP port it reached, or the radio port (1 = the first).
        int port = 0;
        // Over the air (AX.25); otherwise over TCP.
        bool overTheAir = false;
    };
    using Source = std::function<QList<Caller>()>;

    explicit CallersDialog(Source source, QWidget* parent = nullptr);

    // Reads the callers again, keeping the chosen one chosen.
    void refresh();
    // Shows, raises and activates the window of the chosen caller.
    void showChosen();
    QTreeWidget* list() const { return tree; }

    static QString stateText(bool live);
    static QString stateText(const Caller& caller);
    // "TCP" or "AX.25".
    static QString linkText(const Caller& caller);

private:
    Source source;
    QList<Caller> callers;
    CallersList* tree = nullptr;
    QPushButton* showButton = nullptr;
};
