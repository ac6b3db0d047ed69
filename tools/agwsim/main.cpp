// morvane-agwsim: a stand-in AGWPE server on a loopback port, for trying
// Morvane's AGWPE hosts without a radio. Lines on standard input script it:
//   call FROM TO     FROM calls the client that registered TO
//   ui FROM TO TEXT  FROM sends TEXT to TO as a UI frame (unproto)
//   giveup           calls nobody answered are given up (RETRYOUT)
//   quit

#include "AgwSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in AGWPE server on 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (0: any free one)"),
                            QStringLiteral("port"), QStringLiteral("8000"));
    QCommandLineOption echo(QStringLiteral("echo"),
                            QStringLiteral("a far station that echoes and runs YAPP"),
                            QStringLiteral("call"));
    QCommandLineOption yappDir(QStringLiteral("yapp-dir"),
                               QStringLiteral("where the far stations keep and find files"),
                               QStringLiteral("dir"), QStringLiteral("."));
    parser.addOptions({port, echo, yappDir});
    parser.process(app);

    AgwSimServer sim;
    sim.yappDir = parser.value(yappDir);
    const QStringList echoes = parser.values(echo);
    for (const QString& call : echoes.isEmpty() ? QStringList{QStringLiteral("ECHO")} : echoes)
        sim.addStation(call.toUtf8(), AgwSimServer::Behaviour::Echo);
    const quint16 bound = sim.listen(quint16(parser.value(port).toUInt()));
    if (bound == 0) {
        std::fprintf(stderr, "morvane-agwsim: cannot listen on port %s\n",
                     qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", unsigned(bound));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        if (!std::fgets(buffer, sizeof buffer, stdin)) {
            input.setEnabled(false);
            return;
        }
        const QList<QByteArray> words = QByteArray(buffer).simplified().split(' ');
        if (words.value(0) == "call" && words.size() >= 3)
            std::printf("%s\n", sim.callClient(words[1], words[2]) ? "called" : "nobody has it");
        else if (words.value(0) == "ui" && words.size() >= 4)
            sim.stationUnproto(words[1], words[2], words.mid(3).join(' ') + '\r');
        else if (words.value(0) == "giveup")
            std::printf("%d given up\n", sim.giveUpCalls());
        else if (words.value(0) == "quit")
            app.quit();
        std::fflush(stdout);
    });
    return app.exec();
}
