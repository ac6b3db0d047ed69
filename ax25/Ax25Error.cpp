#include "ax25/Ax25Error.h"

QString ax25ErrorText(Ax25Error error)
{
    switch (error) {
    case Ax25Error::None:
        return QString();
    case Ax25Error::TooShortForAddresses:
        return QStringLiteral("too short for its addresses: a destination and a source are needed");
    case Ax25Error::NoEndOfAddresses:
        return QStringLiteral("no address carries the end mark");
    case Ax25Error::TooManyDigipeaters:
        return QStringLiteral("more than eight digipeaters");
    case Ax25Error::BadCall:
        return QStringLiteral("a call that is not letters and digits with an SSID of 0 to 15");
    case Ax25Error::NoControl:
        return QStringLiteral("the frame ends before its control field");
    case Ax25Error::UnknownControl:
        return QStringLiteral("a control field that no AX.25 frame has");
    case Ax25Error::MissingPid:
        return QStringLiteral("an I or UI frame without its PID");
    case Ax25Error::NumberBeyondModulo:
        return QStringLiteral("a sequence number beyond the modulo of the link");
    }
    return QString();
}
