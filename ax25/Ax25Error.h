#pragma once

#include <QString>

// Why bytes are not an AX.25 frame, or why a frame cannot be written. A
// value, never an exception: a frame from the air may be anything.
enum class Ax25Error {
    None,
    TooShortForAddresses, // no room for a destination and a source
    NoEndOfAddresses,     // no address carries the end mark
    TooManyDigipeaters,   // more than Ax25Frame::MaxDigipeaters
    BadCall,              // a call of other characters than A-Z, 0-9; an SSID over 15
    NoControl,            // the frame ends before its control field is whole
    UnknownControl,       // a control field that no frame has
    MissingPid,           // an I or UI frame that ends after its control field
    NumberBeyondModulo,   // N(S) or N(R) outside 0 to modulo - 1
};

// The reason in words, for a log or the monitor ("" for None).
QString ax25ErrorText(Ax25Error error);
