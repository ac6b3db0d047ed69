// How fast a file goes over Morvane's own AX.25 (a KISS host on station A)
// and over Direwolf's (an AGWPE host on the same station A), in one rig of
// two real Direwolf instances at 9600 baud: a 20,000-byte file each way by
// YAPP to and from a station on B whose AX.25 is Direwolf's, first with no
// loss, then with the relay losing one transmission in ten. Prints each time
// and the ratio of Morvane's link to Direwolf's; under 1 is faster.

#include "DirewolfPair.h"
#include "FarClient.h"
#include "RecordingSessionView.h"
#include "TransferFiles.h"

#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "kiss/KissLink.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

namespace {

constexpr int FileSize = 20000;
constexpr int LinkMs = 60000;
constexpr int FileMs = 600000;
constexpr int KissHost = 0;
constexpr int AgwHost = 1;

bool waitFor(const std::function<bool()>& fact, int ms)
{
    return QTest::qWaitFor(fact, ms);
}

// Milliseconds for the file to go one way, or -1 with why on stderr.
qint64 moveFile(AgwStations& stations, SettingsStore& settings, IdleBell& idleBell, int host,
                FarClient& far, const QTemporaryDir& here, const QTemporaryDir& there, bool toB,
                quint32 seed)
{
    RecordingSessionView view;
    Ax25Session session(stations.carrier(host), settings, idleBell, host);
    session.setView(&view);
    session.callStation({"N0CALL-2", {}, 0});
    if (!waitFor([&] { return session.isConnected(); }, LinkMs)) {
        std::fprintf(stderr, "no link: %s\n",
                     qPrintable(view.terminal.lines().join(QLatin1Char('\n'))));
        return -1;
    }
    const QByteArray bytes = TransferFiles::content(seed, FileSize);
    const QString name = QStringLiteral("file-%1.bin").arg(seed);
    QElapsedTimer took;
    took.start();
    if (toB) {
        TransferFiles::write(here.filePath(name), bytes);
        session.fileChosen(here.filePath(name).toUtf8());
    } else {
        TransferFiles::write(there.filePath(name), bytes);
        session.returnPressed("SEND " + name.toUtf8());
    }
    const bool done = waitFor([&] { return !view.finished.isEmpty(); }, FileMs);
    const qint64 ms = took.elapsed();
    const bool intact = TransferFiles::read((toB ? there : here).filePath(name)) == bytes;
    session.Disconnect();
    waitFor([&] { return !session.isActive(); }, LinkMs);
    waitFor([&] { return !far.station; }, LinkMs);
    if (!done || !intact || view.finished.value(0) != name + QStringLiteral(" ended")) {
        std::fprintf(stderr, "the file did not arrive whole: %s\n",
                     qPrintable(view.terminal.lines().join(QLatin1Char('\n'))));
        return -1;
    }
    return ms;
}

struct Figures {
    qint64 kiss[2] = {-1, -1}; // A to B, B to A
    qint64 agw[2] = {-1, -1};
    int transmissions = 0;
    int lost = 0;
};

bool runRig(int dropEvery, Figures& out)
{
    DirewolfPair pair;
    pair.setModem(9600);
    pair.setLifetimeSeconds(1200);
    pair.setDropEvery(dropEvery);
    // Both ends of Direwolf's link retry as Morvane's does.
    pair.addConfigLine(0, QStringLiteral("RETRY 10"));
    pair.addConfigLine(1, QStringLiteral("RETRY 10"));
    if (!pair.start()) {
        std::fprintf(stderr, "the rig did not start: %s\n", qPrintable(pair.why()));
        return false;
    }
    QTemporaryDir here;
    QTemporaryDir there;
    SettingsStore settings;
    // Morvane's link on A's KISS port, Direwolf's through A's AGWPE port,
    // each under its own call: A's AX.25 answers only for calls registered
    // with it.
    settings.Hosts[KissHost].kind = SettingsStore::HostKind::Kiss;
    settings.Hosts[KissHost].params.HostName = "127.0.0.1";
    settings.Hosts[KissHost].params.Port = pair.kissPortA();
    settings.Hosts[KissHost].params.User = "N0CALL-1";
    settings.Hosts[KissHost].kiss.txDelay = 10;
    settings.Hosts[KissHost].kiss.persistence = 255;
    settings.Hosts[AgwHost].kind = SettingsStore::HostKind::Agw;
    settings.Hosts[AgwHost].params.HostName = "127.0.0.1";
    settings.Hosts[AgwHost].params.Port = pair.agwPortA();
    settings.Hosts[AgwHost].params.User = "N0CALL-3";
    for (int host : {KissHost, AgwHost})
        settings.Hosts[host].paclen = 128;
    settings.YAPPPath = here.path().toUtf8();
    IdleBell idleBell;
    AgwStations stations(settings, idleBell);
    stations.makeKissCarrier = [] { return std::make_unique<KissLink>(); };
    FarClient far;
    far.yappDir = there.path();
    if (!waitFor([&] { return far.open(pair.agwPortB(), "N0CALL-2"); }, 10000) ||
        !waitFor([&] { return far.registered(); }, 10000)) {
        std::fprintf(stderr, "B's AGWPE port did not take the far station\n");
        return false;
    }
    quint32 seed = 1;
    for (int way = 0; way < 2; ++way) {
        out.kiss[way] =
            moveFile(stations, settings, idleBell, KissHost, far, here, there, way == 0, seed++);
        out.agw[way] =
            moveFile(stations, settings, idleBell, AgwHost, far, here, there, way == 0, seed++);
    }
    out.transmissions = pair.transmissions();
    out.lost = pair.dropped();
    return true;
}

void print(const char* title, const Figures& f)
{
    std::printf("%s (%d transmissions, %d lost)\n", title, f.transmissions, f.lost);
    const char* ways[2] = {"Morvane sends  (A to B)", "Morvane receives (B to A)"};
    for (int way = 0; way < 2; ++way) {
        if (f.kiss[way] < 0 || f.agw[way] < 0) {
            std::printf("  %-26s failed\n", ways[way]);
            continue;
        }
        std::printf("  %-26s own link %6.1f s   Direwolf's %6.1f s   ratio %.2f\n", ways[way],
                    f.kiss[way] / 1000.0, f.agw[way] / 1000.0,
                    double(f.kiss[way]) / double(f.agw[way]));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("A %d-byte file by YAPP at 9600 baud, PACLEN 128, through two Direwolf "
                "instances\n",
                FileSize);
    Figures clean;
    Figures lossy;
    const bool ok = runRig(0, clean) && runRig(10, lossy);
    print("No loss", clean);
    print("One transmission in ten lost", lossy);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
