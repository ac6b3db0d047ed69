// morvane-nodesim: a stand-in packet-radio node on a loopback port, for
// Morvane's end-to-end tests, its benchmarks and the demonstration run.

#include "NodeCommands.h"
#include "NodeSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int MaxPort = 65535;
// The handler writes to end 1 and the event loop watches end 0. It is global because a signal
// handler receives no context pointer.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // The value is irrelevant: the byte only makes the other end readable.
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the sessions close their sockets
// and the program exits 0.
void quitOnSignals(QCoreApplication& app)
{
    // Without a socket pair the signals keep their default action, so the program still runs but a
    // signal kills it instead of giving exit code 0.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // The pair and its notifier exist before the handlers are installed, so a signal never meets
    // an unset descriptor.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that support it resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Ends the program with status 2 for bad arguments or a failed listen. Because it never returns,
// the code after each check in main() can rely on the checked value.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "morvane-nodesim: %s\n", qPrintable(message));
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object must exist before the parser reads its arguments and before sockets
    // and notifiers are used.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("morvane-nodesim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Plays a packet-radio node on a loopback TCP port for Morvane.\n"
            "A client logs in with \"user CR password CR KESTRALINK CR\"; any user name and\n"
            "password are accepted, a different application tag is refused. Typed lines\n"
            "end with CR. Lines starting with four backslashes are monitor commands.\n"
            "On listening it prints \"nodesim listening on ADDRESS:PORT\" on standard output.\n\n"
            "Commands of the node:\n") +
        QString::fromLatin1(NodeCommands::commandSummary()));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("TCP port to listen on; 0 picks a free one."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Loopback address to listen on."),
                                        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption filesOption(
        QStringLiteral("files"),
        QStringLiteral("Folder whose files YSEND sends by name (nothing outside it is read)."),
        QStringLiteral("DIR"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the made-up monitor traffic."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption intervalOption(
        QStringLiteral("monitor-interval"),
        QStringLiteral("Fixed period of the monitor stream in ms (default: 1 to 2 s)."),
        QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOptions({portOption, bindOption, filesOption, seedOption, intervalOption});
    // process() exits by itself for --help and for unknown options; stray positional arguments are
    // left to the next check.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    NodeSimOptions options;
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range is checked before narrowing to 16 bits, where 70000 would silently become 4464.
    if (!ok || port > MaxPort)
        fail(QStringLiteral("--port needs a number from 0 to %1").arg(MaxPort));
    options.port = quint16(port);
    // setAddress() parses numeric addresses only and does no name lookup, so "localhost" is
    // refused.
    if (!options.bindAddress.setAddress(parser.value(bindOption)))
        fail(QStringLiteral("--bind needs an IP address"));
    options.seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        fail(QStringLiteral("--seed needs a non-negative number"));
    // Zero passes the check because it is the option's default and stands for the varying 1 to 2 s
    // period.
    options.monitorIntervalMs = parser.value(intervalOption).toInt(&ok);
    if (!ok || options.monitorIntervalMs < 0)
        fail(QStringLiteral("--monitor-interval needs a non-negative number"));
    if (parser.isSet(filesOption)) {
        options.filesDir = parser.value(filesOption);
        // A missing folder stops the start here; otherwise sends would quietly fall back to
        // generated files.
        if (!QDir(options.filesDir).exists())
            fail(QStringLiteral("--files: no folder %1").arg(options.filesDir));
    }

    // Declared after app, so it is destroyed first, while the application object still exists.
    NodeSimServer server(options);
    QString error;
    if (!server.listen(&error))
        fail(QStringLiteral("cannot listen: %1").arg(error));
    // The handlers go in before the line below is printed, so a script that reads it and sends
    // SIGTERM at once still gets a clean exit.
    quitOnSignals(app);
    // The port comes from the server, not the options, because with --port 0 the number is known
    // only after listening.
    std::printf("nodesim listening on %s:%u\n", qPrintable(server.address().toString()),
                unsigned(server.port()));
    // Output to a pipe is buffered in full, so without the flush a waiting script would not see
    // the line while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
