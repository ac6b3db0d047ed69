#pragma once

#include "stream/IdleBell.h"
#include "stream/LineDecoder.h"
#include "stream/ReceiveDemux.h"
#include "stream/ReceiveSink.h"
#include "yapp/YappEngine.h"
#include "yapp/YappHost.h"

#include <QTemporaryDir>
#include <QPlainTextEdit>

// The whole way of the node's stream without a window or a socket: the
// demultiplexer, the line decoders and the two panes they write to, the port
// items and the YAPP engine, which
// saves into a directory of its own. What the program would send back is
// written down, pauses return at once.
class ReplayPipeline : public ReceiveSink, public YappHost {
public:
    ReplayPipeline();

    void feed(const QByteArray& read);

    // The port items as "index label" for each visible one, " ticked" added
    // when checked.
    QStringList visiblePorts() const;
    // The files the transfers left, as "name: contents".
    QStringList receivedFiles() const;

    int bells = 1;
    qint32 colour = 1;
    QPlainTextEdit terminalPane;
    QPlainTextEdit monitorPane;
    IdleBell idleBell;
    LineDecoder terminal;
    LineDecoder monitorDecoder;
    YappEngine yapp;
    ReceiveDemux demux;
    QTemporaryDir receiveDir;
    QByteArray written; // to the node, monitor commands as "<monitor on>"/"<monitor off>"
    int beeps = 0;
    int pauses = 0;

    // ReceiveSink
    bool transferActive() const override { return yapp.takesBytes(); }
    int yappBytes(const char* data, int length) override { return yapp.FeedYAPP(data, length); }
    bool yappFrameBoundary() const override { return yapp.atFrameBoundary(); }
    void startYappReceive() override { yapp.StartYAPPReceive(); }
    void sessionText(const char* data, int length) override;
    void sessionActivity() override {}
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override { return 0x4; }
    void setPortAction(int index, const QByteArray& label, bool visible, bool checked) override;

    // YappHost
    int write(const char* data, int length) override;
    bool flush() override { return true; }
    void showMessage(const QByteArray& text) override;
    void sendMonitorCommand() override { written += "<monitor on>"; }
    void sendMonitorOff() override { written += "<monitor off>"; }
    void pause(int) override { ++pauses; }
    QByteArray yappPath() const override { return receiveDir.path().toUtf8(); }

private:
    void showTerminal(const char* data, int length);

    struct Port {
        QByteArray label;
        bool visible = false;
        bool checked = false;
    };
    Port ports[32];
};
