#pragma once

#include <QByteArray>
#include <QString>

struct AgwFrame;

// A connected-mode AX.25 link carried by an AgwLink: the two calls it is
// found by, and what the link hands it. AgwLink calls these on the GUI
// thread from its socket handlers; a call may detach the peer from the link
// but must not delete the link.
class AgwPeer {
public:
    virtual ~AgwPeer() = default;
    // The operator's call and the far station's.
    virtual QByteArray ownCall() const = 0;
    virtual QByteArray remoteCall() const = 0;
    // A C, D, d or Y frame of this pair of calls.
    virtual void agwFrame(const AgwFrame& frame) = 0;
    // The connection to the AGWPE server ended, for `reason`.
    virtual void agwLinkEnded(const QString& reason) = 0;
};
