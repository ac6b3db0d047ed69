#pragma once

#include "agw/Ax25Session.h"

#include <QDateTime>
#include <functional>

// Unproto through an AX.25 carrier: no link with anyone. Each typed line
// goes out as UI frames to a destination (its call, digipeaters and radio
// port), and the UI frames heard for that destination show as a
// conversation, "HH:MM CALL: text", the operator's own lines too. It is
// "connected" while the carrier is up for it, and ends with Disconnect or
// the carrier. The carrier's handling, the panes and the typed lines are an
// AX.25 session's; no call is made, no file goes, and once ended the
// session calls nobody: a call takes a session of its own.
class UnprotoSession final : public Ax25Session {
    Q_OBJECT

public:
    using Ax25Session::Ax25Session;
    ~UnprotoSession() override;

    // Starts the conversation with `destination`, once the carrier is up.
    void start(const Station& destination);
    // The local time the conversation's lines are stamped with.
    void setLocalClock(std::function<QDateTime()> clock) { localClock = std::move(clock); }

    // Session
    // While it runs; ended, the tab is no longer named for the destination.
    bool isUnproto() const override { return !isIdle(); }
    // "Unproto to CQ via HOST"; nobody is connected.
    QString connectedTitle() const override;
    QString statusText() const override;
    QString disconnectReason() const override;
    void Disconnect() override;
    // A file needs a connected station.
    void fileChosen(const QByteArray& path) override;

private:
    // UI frames need no connection.
    void linkReady() override { connectedNow(); }
    // The start line said it already.
    void sayConnected() override {}
    void sessionEnded() override;
    bool takesCalls() const override { return false; }
    // Each line as UI frames of at most PACLEN bytes.
    void sendTyped(const QByteArray& line) override;
    // The own lines stand in the conversation as sent.
    QString echoOf(const QString& line) const override;

    // A UI frame heard: a line of the conversation when it is for the
    // destination.
    void heard(const AgwFrame& frame);
    // "HH:MM CALL: " before a line of the conversation.
    QString conversationHead(const QByteArray& call) const;

    std::function<QDateTime()> localClock = [] { return QDateTime::currentDateTime(); };
    bool listening = false; // the carrier's UI frames come here
};
