#pragma once

#include "FakeTnc.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A KISS TNC on a serial port: a pseudo-terminal whose slave the link opens
// as its device, through a symlink of the test's own, so that the device can
// be unplugged (both ends closed, the slave's node gone) and plugged in again
// as a new pseudo-terminal under the same name. The test reads and writes
// the master.
class PtyTnc : public FakeTnc {
public:
    ~PtyTnc() override { unplug(); }

    bool start() override { return dir.isValid() && plug(); }
    void aim(KissLink::Tnc& tnc) const override
    {
        tnc.device = device();
        tnc.baud = 9600;
    }
    QString device() const { return dir.filePath(QStringLiteral("tnc")); }
    QByteArray received() const override { return bytes; }
    // The link's openings show as the parameters it sends; this counts plugs.
    int openings() const override { return plugs; }
    void write(const QByteArray& data) override
    {
        const char* at = data.constData();
        qint64 left = data.size();
        while (left > 0 && master >= 0) {
            const ssize_t n = ::write(master, at, size_t(left));
            if (n <= 0)
                break;
            at += n;
            left -= n;
        }
    }
    void goAway() override { unplug(); }
    bool comeBack() override { return plug(); }
    QString goneReason() const override
    {
        return QStringLiteral("The serial port %1 went away: ").arg(device());
    }
    QString where() const override { return device(); }

private:
    bool plug()
    {
        unplug();
        struct termios raw = {};
        cfmakeraw(&raw);
        cfsetispeed(&raw, B9600);
        cfsetospeed(&raw, B9600);
        char name[128] = {};
        if (::openpty(&master, &slave, name, &raw, nullptr) != 0)
            return false;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        QFile::remove(device());
        if (!QFile::link(QString::fromLocal8Bit(name), device()))
            return false;
        bytes.clear();
        ++plugs;
        notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this] { readMaster(); });
        return true;
    }
    void readMaster()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, int(n));
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                return;
            notifier->setEnabled(false); // the slave side is closed
            return;
        }
    }
    void unplug()
    {
        notifier.reset();
        // The test's own slave descriptor kept the node while the link had
        // not opened it; closing both ends removes it.
        for (int* fd : {&master, &slave})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        QFile::remove(device());
    }

    QTemporaryDir dir;
    int master = -1;
    int slave = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray bytes;
    int plugs = 0;
};
