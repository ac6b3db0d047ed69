#include "ax25/Ax25Error.h"

#include <QCoreApplication>

QString ax25ErrorText(Ax25Error error)
{
    switch (error) {
    case Ax25Error::None:
        return QString();
    case Ax25Error::TooShortForAddresses:
        return QCoreApplication::translate("Ax25Error", "too short for its addresses: a destination and a source are needed");
    case Ax25Error::NoEndOfAddresses:
        return QCoreApplication::translate("Ax25Error", "no address carries the end mark");
    case Ax25Error::TooManyDigipeaters:
        return QCoreApplication::translate("Ax25Error", "more than eight digipeaters");
    case Ax25Error::BadCall:
        return QCoreApplication::translate("Ax25Error", "a call that is not letters and digits with an SSID of 0 to 15");
    case Ax25Error::NoControl:
        return QCoreApplication::translate("Ax25Error", "the frame ends before its control field");
    case Ax25Error::UnknownControl:
        return QCoreApplication::translate("Ax25Error", "a control field that no AX.25 frame has");
    case Ax25Error::MissingPid:
        return QCoreApplication::translate("Ax25Error", "an I or UI frame without its PID");
    case Ax25Error::NumberBeyondModulo:
        return QCoreApplication::translate("Ax25Error", "a sequence number beyond the modulo of the link");
    }
    return QString();
}
