#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QDialog;
class QTcpSocket;
class SettingsStore;
class TcpCallerSession;
class TerminalOutput;

namespace Ui {
class ListenPort;
}

// The listen server: accepts connections on listenPort at listenAddress
// while listenEnable is set, turns away a caller past listenMaxSessions
// (told so and closed, TurnAway), and hands every other one over as a new
// TcpCallerSession whose wait for the call has begun. It runs the "&Listen"
// dialogs that set the port, the switch, the limit and the address.
//
// The limit bounds the windows and the memory that a crowd of callers can
// take; callers of every kind count against it.
class ListenServer : public QObject {
    Q_OBJECT

public:
    static constexpr int CallWaitMilliseconds = 1000;
    // What a caller beyond listenMaxSessions gets before it is closed.
    static constexpr char BusyReply[] = "Busy - too many connections\r";
    // A turned-away caller is reported in the terminal pane at most this often.
    static constexpr qint64 BusyReportSeconds = 60;
    // A turned-away caller that does not let its connection close is cut off.
    static constexpr int TurnAwayMilliseconds = 10000;

    // `output` gives the clock of the busy reports and the callers' output.
    ListenServer(SettingsStore& settings, TerminalOutput& output, QObject* parent = nullptr);
    ~ListenServer() override;

    // Start-up: listens at listenPort on listenAddress when listenEnable is
    // set. A port that cannot be opened is reported; false then.
    bool startListening();
    // The program ends: stops listening and closes the listen dialogs.
    void stop();

    // TCP callers connected now (the ones still sending their call
    // included), and callers of other kinds: together they are held against
    // the limit. Unset: none.
    std::function<int()> heldCallers;
    std::function<int()> otherCallers;
    // How long a new caller has to send its call; tests shorten it.
    int callWaitMilliseconds = CallWaitMilliseconds;
    // A line for the main window's terminal pane (without its line end): a
    // port that could not be opened, callers turned away. Nothing when unset.
    std::function<void(const QString& line)> report;

    // Applies the values of an open listen dialog (what its Save button does).
    void applyListenDialog(QDialog* dialog);
    // Whether the server listens: "Listening on port 8011", "Not listening",
    // or why the port could not be opened.
    QString listeningText() const;
    // The listen dialog's values were saved; `outcome` is listeningText().
    std::function<void(const QString& outcome)> listenSaved;
    // The listen dialogs open now.
    QList<QDialog*> listenDialogs() const;
    // Opens a fresh, non-modal listen dialog and returns it.
    QDialog* ListenSlot();

    // The number at the start of a port text: blanks skipped, one sign, the
    // digits up to the first other character; 0 without a number, or when the
    // number does not fit an int.
    static int portFromText(const QString& text);

    QTcpServer tcpServer;

signals:
    // A caller was accepted: its session, without a parent, is the
    // receiver's to own.
    void callerAccepted(TcpCallerSession* caller);
    // A caller from `address` was refused past the limit at `port`.
    void turnedAway(const QString& address, int port);
    // The server started or stopped listening, or failed to.
    void listeningChanged();

private:
    void onNewConnection();
    bool listenNow();
    // `held`: the TCP callers connected, for the report.
    void turnAway(QTcpSocket* socket, int held);
    void reportLine(const QString& line);

    SettingsStore& settings;
    TerminalOutput& output;
    QHash<QDialog*, Ui::ListenPort*> dialogForms; // each dialog's form (ListenPort.ui)
    bool busyReported = false;
    qint64 lastBusyReport = 0; // TerminalOutput::now() of the last busy report
};
