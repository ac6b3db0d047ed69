/*
 * Bytes from the client go first to the YAPP engine while it takes them; otherwise they are
 * gathered until a CR ends a line, which is echoed or, after "SEND ", starts a file transfer.
 * Echoes and the engine's frames leave through the same callback.
 */
#include "SimStation.h"

#include <QDir>

SimStation::SimStation(QByteArray call, QByteArray peer, int radioPort, QString yappDir, Send send)
    : call(std::move(call)), peer(std::move(peer)), radioPort(radioPort),
      yappDir(std::move(yappDir)), send(std::move(send)), yapp(*this)
{
}

int SimStation::write(const char* data, int length)
{
    // A YAPP frame is one message, as a terminal sends it.
    send(QByteArray(data, length));
    return length;
}

void SimStation::received(const QByteArray& data)
{
    if (yapp.takesBytes()) {
        const int taken = yapp.FeedYAPP(data.constData(), data.size());
        if (taken >= data.size())
            return;
        // Bytes the engine left are judged afresh, since the transfer may have just ended: of 100
        // with 60 taken, 40 go round again.
        received(data.mid(taken));
        return;
    }
    if (data == QByteArray("\x05\x01", 2)) {
        yapp.StartYAPPReceive();
        return;
    }
    line += data;
    int cr;
    while ((cr = line.indexOf('\r')) >= 0) {
        const QByteArray text = line.left(cr);
        line.remove(0, cr + 1);
        if (text.startsWith("SEND ")) {
            const QString name = QString::fromUtf8(text.mid(5)).trimmed();
            yapp.BeginYAPPSend(QDir(yappDir).filePath(name).toUtf8());
        } else {
            send("echo: " + text + "\r");
        }
    }
}
