#pragma once

#include "listen/ListenSessions.h"
#include "monitor/MonitorFlags.h"
#include "session/CommandHistory.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/MonitorOutput.h"
#include "stream/PendingLine.h"
#include "stream/ReceiveDemux.h"
#include "stream/ReceiveSink.h"
#include "stream/TerminalOutput.h"
#include "yapp/YappEngine.h"
#include "yapp/YappHost.h"

#include <QAbstractSocket>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTcpSocket;
class QTextEdit;
class QTimer;
class Ui_ListenSession;

// The main window: menus, the monitor pane over the terminal pane, the input
// line, the connection to the node and the wiring between them. It is the
// sink of the receive demultiplexer and the YAPP engine's way to the node and
// the terminal pane; the logic itself lives in the libraries it owns.
class Morvane : public QMainWindow, private ReceiveSink, private YappHost {
    Q_OBJECT

public:
    static constexpr const char* Version = "0.0.0.15";

    // `credentials` may be null: no credential store, passwords stay in the
    // settings file. Not owned.
    explicit Morvane(CredentialStore* credentials = nullptr, QWidget* parent = nullptr);
    ~Morvane() override;

    // Monitor control.
    void SendMonitorCommand();
    void LoadMonitorFlags(int host);
    void SetPortAction(int index, const QByteArray& text, bool visible, bool checked);
    void OnMenuToggle(QAction* action);

    void LayoutPanes(const QRect& rect);
    void WriteToTerminalPane(const char* data, int length);

    // The blocking pause of the YAPP engine; tests replace it.
    void setPause(std::function<void(int)> pause) { pauseFunction = std::move(pause); }

    // For tests and the benchmark.
    SettingsStore& settingsStore() { return settings; }
    MonitorFlags& monitorFlags() { return flags; }
    NodeSession& nodeSession() { return session; }
    TerminalOutput& terminalOutput() { return terminal; }
    YappEngine& yappEngine() { return yapp; }
    ReceiveDemux& receiveDemux() { return demux; }
    ListenSessions& listenSessions() { return listen; }
    CommandHistory& history() { return inputHistory; }
    PendingLine& terminalPendingLine() { return terminalPending; }
    QTextEdit* monitorPaneWidget() const { return monitorPane; }
    QTextEdit* terminalPaneWidget() const { return terminalPane; }
    QLineEdit* inputLineWidget() const { return inputLine; }
    QTcpSocket* clientSocket() const { return socket; }
    int splitY() const { return SplitY; }
    int clickY() const { return ClickY; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void Connect(int i);
    void Disconnect();
    void doYAPPSend();
    void doYAPPSetRX();
    void SetupHosts(int i);
    void displayError(QAbstractSocket::SocketError socketError);
    void connected();
    void disconnected();
    void bytesWritten(qint64 bytes);
    void readyRead();
    void returnPressed();
    void LreturnPressed(Ui_ListenSession* LUI);
    void LDisconnect(Ui_ListenSession* LUI);
    void selFont();
    void MyTimerSlot();
    void myaccept();
    void ListenSlot();
    void showContextMenuM(const QPoint& pt);
    void showContextMenuT(const QPoint& pt);
    void ontermselectionChanged();
    void onmonselectionChanged();
    void oninputselectionChanged();
    void setSplit();
    void onNewConnection();
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onReadyRead(Ui_ListenSession* LUI);

private:
    void setupUi();
    QAction* addCheckable(QMenu* menu, const QString& text, int initial);
    void showPaneContextMenu(QTextEdit* pane, const QPoint& pt, int clickY);
    void setHostMenuTexts(int i, const QString& name);

    // ReceiveSink
    bool transferActive() const override;
    int yappBytes(const char* data, int length) override;
    bool yappFrameBoundary() const override;
    void startYappReceive() override;
    void sessionText(const char* data, int length) override;
    void sessionActivity() override;
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override;
    void setPortAction(int index, const QByteArray& label, bool visible, bool checked) override;

    // YappHost
    int write(const char* data, int length) override;
    bool flush() override;
    void showMessage(const QByteArray& text) override;
    void sendMonitorCommand() override;
    void sendMonitorOff() override;
    void pause(int milliseconds) override;
    QByteArray yappPath() const override;

    // State, in the order it is built.
    QTcpSocket* socket;
    NodeSession session;
    SettingsStore settings;
    MonitorFlags flags;
    CommandHistory inputHistory;
    PendingLine terminalPending;
    TerminalOutput terminal;
    ListenSessions listen;
    YappEngine yapp;
    ReceiveDemux demux;
    std::function<void(int)> pauseFunction;

    // Form part.
    QWidget* centralWidget = nullptr;
    QMenuBar* menuBar = nullptr;
    QStatusBar* statusBar = nullptr;

    QMenu* connectMenu = nullptr;
    QMenu* setupMenu = nullptr;
    QMenu* hostsMenu = nullptr;
    QMenu* monitorMenu = nullptr;
    QMenu* yappMenu = nullptr;
    QAction* discAction = nullptr;
    QAction* listenAction = nullptr;
    QAction* fontsAction = nullptr;
    QAction* chatModeAction = nullptr;
    QAction* bellsAction = nullptr;
    QAction* monitorTXAction = nullptr;
    QAction* monitorSupervisoryAction = nullptr;
    QAction* monitorUIOnlyAction = nullptr;
    QAction* monitorNodesAction = nullptr;
    QAction* enableColourAction = nullptr;
    std::array<QAction*, MonitorLimits::PortCount> portActions{};
    QAction* sendFileAction = nullptr;
    QAction* setReceiveDirAction = nullptr;
    QAction* splitAction = nullptr;
    std::array<QAction*, HostLimits::HostCount> connectEntries{};
    std::array<QAction*, HostLimits::HostCount> hostSetupEntries{};

    QTextEdit* monitorPane = nullptr;
    QTextEdit* terminalPane = nullptr;
    QLineEdit* inputLine = nullptr;
    QTimer* timer = nullptr;
    std::unique_ptr<MonitorOutput> monitorOutput;

    int SplitY = 0;
    int ClickY = 0;
    bool drainQueued = false; // a read of what the socket still holds is on its way
    bool draining = false;    // readyRead is reading from the socket
};
