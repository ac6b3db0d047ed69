#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A macro's text made ready to send: the fields filled in and the text cut
// into lines, with the places where a file is to be sent by YAPP.
//
// Fields (case does not matter, and a field followed by a letter is no
// field, so "%callsign" stays as typed): %call the host's user name;
// %time and %date the local time HH:MM and date YYYY-MM-DD; %utctime and
// %utcdate the same in UTC; %file asks for a file and sends it; %% is one
// "%". Everything else, "%password" too, is sent as typed: no field gives
// the password.
namespace MacroText {

struct Fields {
    QString call;
    QDateTime now; // converted to local time and to UTC as the fields ask
};

struct Step {
    enum class Kind { Lines, File };
    Kind kind = Kind::Lines;
    QStringList lines; // for Lines: each sent as one typed line
};

// The steps of `text` in order. Lines end at each LF; the text's last LF
// ends its last line and starts no empty one. A %file ends the line it
// is in (sent before the file, when it holds anything); a LF right after
// it is taken with it.
QList<Step> expand(const QString& text, const Fields& fields);

// The text as the steps would send it, for a preview: one line each, a
// file shown as `fileText`.
QString preview(const QList<Step>& steps, const QString& fileText);

} // namespace MacroText
