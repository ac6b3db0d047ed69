#pragma once

#include "stream/ReceiveSink.h"

#include <QStringList>
#include <QVector>

// A sink that writes down what the demultiplexer hands it, one entry per
// call, in a readable form ("text ab", "monitor x", "activity", "port 3 Port 3
// shown ticked", ...), so a test compares the whole sequence at once.
class RecordingSink : public ReceiveSink {
public:
    // A transfer runs: set by the YAPP start, as the engine does.
    bool transfer = false;
    // Whether every 0xFF during a transfer stands between two frames (the
    // YAPP bytes then stop in front of it), or none does.
    bool frameBoundary = false;
    quint32 mask = 0;
    QStringList events;
    QByteArray session; // all session text, joined
    QByteArray monitor; // all monitor text, joined
    QByteArray yapp;    // all bytes passed through during a transfer
    int activity = 0;

    bool transferActive() const override { return transfer; }
    int yappBytes(const char* data, int length) override;
    bool yappFrameBoundary() const override { return frameBoundary; }
    void startYappReceive() override;
    void sessionText(const char* data, int length) override;
    void sessionActivity() override;
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override { return mask; }
    void setPortAction(int index, const QByteArray& label, bool visible, bool checked) override;
    void filler() override;

    // The port items' state after the calls so far, as "index label" for
    // every visible one, with " ticked" when checked.
    QStringList visiblePorts() const;

    // Shows bytes readably: printable ASCII as it is, others as <xx>.
    static QString readable(const QByteArray& bytes);

private:
    struct Port {
        QByteArray label;
        bool visible = false;
        bool checked = false;
    };
    QVector<Port> ports = QVector<Port>(32);
};
