#include "settings/Ax25Call.h"

#include <QCoreApplication>

namespace Ax25Call {

QByteArray normalised(const QByteArray& call)
{
    return call.trimmed().toUpper();
}

QString problem(const QByteArray& call)
{
    const QString shown = QString::fromUtf8(call);
    if (call.isEmpty())
        return QCoreApplication::translate("Ax25Call", "An AX.25 call is needed, such as G4ABC or G4ABC-7.");
    const int dash = call.indexOf('-');
    const QByteArray base = dash < 0 ? call : call.left(dash);
    const QByteArray ssid = dash < 0 ? QByteArray() : call.mid(dash + 1);
    bool alnum = !base.isEmpty();
    for (char c : base)
        alnum =
            alnum && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    if (!alnum || base.size() > 6)
        return QCoreApplication::translate("Ax25Call", "\"%1\" is not an AX.25 call: it takes one to six letters or "
                              "digits, then an optional -SSID (0 to 15), such as G4ABC-7.")
            .arg(shown);
    if (dash >= 0) {
        bool digits = !ssid.isEmpty() && ssid.size() <= 2;
        for (char c : ssid)
            digits = digits && c >= '0' && c <= '9';
        if (!digits || ssid.toInt() > 15 || (ssid.size() == 2 && ssid[0] == '0'))
            return QCoreApplication::translate("Ax25Call", "\"%1\" is not an AX.25 call: the SSID after \"-\" is a number "
                                  "from 0 to 15.")
                .arg(shown);
    }
    return QString();
}

} // namespace Ax25Call
