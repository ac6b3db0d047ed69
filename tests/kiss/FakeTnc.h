#pragma once

#include "kiss/KissLink.h"

#include <QByteArray>
#include <QString>

// A KISS TNC in the test's hands, at the far end of one transport: it keeps
// what the link wrote, writes what the test makes up, and goes away (and
// comes back) when told.
class FakeTnc {
public:
    virtual ~FakeTnc() = default;
    virtual bool start() = 0;
    // Points `tnc` at it: the address or the device.
    virtual void aim(KissLink::Tnc& tnc) const = 0;
    // What the link wrote since it last opened this TNC.
    virtual QByteArray received() const = 0;
    // How often the link opened it.
    virtual int openings() const = 0;
    virtual void write(const QByteArray& bytes) = 0;
    // The far side goes away: the TCP server closes the connection, the
    // serial device is unplugged.
    virtual void goAway() = 0;
    // And comes back, for the link to reopen.
    virtual bool comeBack() = 0;
    // The reason the link gives when it goes away, up to its first varying part.
    virtual QString goneReason() const = 0;
    // Where the link's messages say it is.
    virtual QString where() const = 0;
};
