#pragma once

#include <QCoreApplication>

class QWidget;
class Session;
class SettingsStore;

// The YAPP menu's dialogs: the file to send, the folder received files go
// to, the timeout of a stalled transfer and the largest file taken.
class TransferDialogs {
    Q_DECLARE_TR_FUNCTIONS(TransferDialogs)

public:
    // The dialogs open over `parent`; neither is owned.
    TransferDialogs(SettingsStore& settings, QWidget* parent);

    // The file chooser of a YAPP send on `s`, over `over`; it starts in the
    // folder the last file sent came from.
    void chooseFileToSend(Session& s, QWidget* over);
    // A macro's %file on `s`: the chooser when the link is up and free, else
    // a line in its terminal pane that says why not.
    void macroSendsFile(Session& s, QWidget* over);
    // "Set Receive Directory...".
    void chooseReceiveFolder();
    // "Transfer Timeout...": seconds without data before a transfer is cancelled.
    void askTimeout();
    // "Largest Received File...": YAPPMaxReceive by a spinner.
    void askReceiveLimit();

private:
    SettingsStore& settings;
    QWidget* parent;
};
