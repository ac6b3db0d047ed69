#include "DirewolfPair.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTextStream>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const Names[2] = {"a", "b"};
const char* const Calls[2] = {"N0CALL-7", "N0CALL-8"};

// Direwolf takes AGW and KISS ports in 1024-49151 only (else its
// well-known ones); binding to port 0 can give one above that.
quint16 freePort(QList<quint16>& taken)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const quint16 port = quint16(QRandomGenerator::global()->bounded(20000, 49152));
        if (taken.contains(port))
            continue;
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port)) {
            taken << port;
            return port;
        }
    }
    return 0;
}

} // namespace

DirewolfPair::DirewolfPair() : dir(QStringLiteral("/tmp/dwXXXXXX")) {}

DirewolfPair::~DirewolfPair()
{
    for (auto& process : instances) {
        if (process && process->state() != QProcess::NotRunning) {
            // By its PID: timeout passes the signal on to Direwolf.
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    relaying = false;
    if (relayThread.joinable())
        relayThread.join();
    for (int fd : {txFd[0], txFd[1], rxFd[0], rxFd[1]})
        if (fd >= 0)
            ::close(fd);
}

QString DirewolfPair::log(int which) const
{
    if (instances[which])
        logs[which] += instances[which]->readAllStandardOutput();
    return QString::fromLocal8Bit(logs[which]);
}

QString DirewolfPair::kissDevice(int which) const
{
    static const QRegularExpression line(
        QStringLiteral("Virtual KISS TNC is available on (/dev/pts/[0-9]+)"));
    return line.match(log(which)).captured(1);
}

bool DirewolfPair::writeConfig(int which)
{
    QFile file(dir.filePath(QStringLiteral("%1.conf").arg(QLatin1String(Names[which]))));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    // The ALSA device name is cut at 29 characters: the folder is short.
    out << "ADEVICE stdin file:FILE=" << dir.path() << '/' << Names[which] << ".tx\n"
        << "ACHANNELS 1\nARATE " << sampleRate() << "\nCHANNEL 0\n"
        << "MYCALL " << Calls[which] << "\nMODEM " << modemBaud << "\n"
        << "AGWPORT " << agwPorts[which] << "\nKISSPORT " << kissPorts[which] << "\n"
        << "FRACK 2\nRETRY 3\n";
    for (const QString& line : extraLines[which])
        out << line << '\n';
    return true;
}

bool DirewolfPair::start()
{
    if (!dir.isValid() || dir.path().size() > 14) {
        problem = QStringLiteral("no short private folder under /tmp");
        return false;
    }
    if (modemBaud != 1200 && modemBaud != 9600) {
        problem = QStringLiteral("no modem for %1 baud").arg(modemBaud);
        return false;
    }
    QList<quint16> taken;
    for (int i = 0; i < 2; ++i) {
        agwPorts[i] = freePort(taken);
        kissPorts[i] = freePort(taken);
        if (agwPorts[i] == 0 || kissPorts[i] == 0) {
            problem = QStringLiteral("no free ports");
            return false;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const QByteArray tx =
            dir.filePath(QStringLiteral("%1.tx").arg(QLatin1String(Names[i]))).toLocal8Bit();
        const QByteArray rx =
            dir.filePath(QStringLiteral("%1.rx").arg(QLatin1String(Names[i]))).toLocal8Bit();
        if (::mkfifo(tx.constData(), 0600) != 0 || ::mkfifo(rx.constData(), 0600) != 0) {
            problem = QStringLiteral("mkfifo failed");
            return false;
        }
        // Neither open waits for the other end: the transmitter's side is
        // read without blocking, the receiver's held open both ways so that
        // Direwolf never reads an end of file.
        txFd[i] = ::open(tx.constData(), O_RDONLY | O_NONBLOCK);
        rxFd[i] = ::open(rx.constData(), O_RDWR | O_NONBLOCK);
        if (txFd[i] < 0 || rxFd[i] < 0 || !writeConfig(i)) {
            problem = QStringLiteral("cannot open the FIFOs or write the configuration");
            return false;
        }
    }
    relaying = true;
    relayThread = std::thread([this] { relay(); });
    for (int i = 0; i < 2; ++i) {
        instances[i] = std::make_unique<QProcess>();
        instances[i]->setProcessChannelMode(QProcess::MergedChannels);
        instances[i]->setWorkingDirectory(dir.path());
        instances[i]->setStandardInputFile(
            dir.filePath(QStringLiteral("%1.rx").arg(QLatin1String(Names[i]))));
        // Through timeout(1): an instance outlives no test that crashed
        // before it could stop it.
        QStringList arguments{QStringLiteral("--kill-after=5"),
                              QString::number(lifetime),
                              QStringLiteral("direwolf"),
                              QStringLiteral("-c"),
                              dir.filePath(QStringLiteral("%1.conf").arg(QLatin1String(Names[i]))),
                              QStringLiteral("-t"),
                              QStringLiteral("0")};
        if (pseudoTerminal[i])
            arguments << QStringLiteral("-p");
        instances[i]->start(QStringLiteral("timeout"), arguments);
        if (!instances[i]->waitForStarted(10000)) {
            problem = QStringLiteral("direwolf did not start: %1").arg(instances[i]->errorString());
            return false;
        }
    }
    return true;
}

void DirewolfPair::relay()
{
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const qint64 rate = sampleRate();
    qint64 written = 0;              // samples given to each receiver so far
    std::deque<qint16> queued[2];    // what each transmitter sent, not yet played
    bool losing[2] = {false, false}; // the transmission under way is lost
    std::vector<char> buffer(1 << 16);
    char odd[2] = {0, 0}; // a sample's first byte, its second not yet read
    bool halfway[2] = {false, false};
    const auto now = [&] {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count() *
               rate / 1000000;
    };
    while (relaying) {
        for (int i = 0; i < 2; ++i) {
            for (;;) {
                buffer[0] = odd[i];
                const ssize_t got =
                    ::read(txFd[i], buffer.data() + halfway[i], buffer.size() - halfway[i]);
                if (got <= 0)
                    break;
                const ssize_t n = got + halfway[i];
                halfway[i] = n % 2 != 0;
                odd[i] = buffer[size_t(n - 1)];
                // All that came before would have been played by now: the
                // transmitter keyed up again.
                if (qint64(queued[i].size()) <= now() - written) {
                    const int count = ++transmissionCount;
                    losing[i] = dropEvery > 0 && count % dropEvery == 0;
                    if (losing[i])
                        ++droppedCount;
                }
                const auto* samples = reinterpret_cast<const qint16*>(buffer.data());
                if (losing[i])
                    queued[i].insert(queued[i].end(), size_t(n / 2), 0);
                else
                    queued[i].insert(queued[i].end(), samples, samples + n / 2);
            }
        }
        const qint64 due = now() - written;
        if (due > 0) {
            std::vector<qint16> out[2];
            for (int i = 0; i < 2; ++i) {
                const int other = 1 - i;
                const size_t take = std::min<size_t>(size_t(due), queued[other].size());
                out[i].assign(queued[other].begin(), queued[other].begin() + long(take));
                out[i].resize(size_t(due), 0); // silence after it
            }
            for (int i = 0; i < 2; ++i) {
                const size_t take = std::min<size_t>(size_t(due), queued[i].size());
                queued[i].erase(queued[i].begin(), queued[i].begin() + long(take));
                const char* bytes = reinterpret_cast<const char*>(out[i].data());
                size_t left = out[i].size() * 2;
                // A receiver that stopped reading loses what does not fit.
                while (left > 0 && relaying) {
                    const ssize_t n = ::write(rxFd[i], bytes, left);
                    if (n <= 0)
                        break;
                    bytes += n;
                    left -= size_t(n);
                }
            }
            written += due;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
