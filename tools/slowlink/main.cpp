// morvane-slowlink: a throttling TCP proxy for trying Morvane against a node
// behind a slow radio port or a poor internet link. It re-cuts the stream
// both ways into small segments at a set rate, so the terminal sees its
// node's output in pieces of every size.

#include "SlowLinkServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>
#include <cstdio>

namespace {

constexpr int MaxPort = 65535;

// Being noreturn, it lets callers use a checked value straight after the test, with no else
// branch.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "morvane-slowlink: %s\n", qPrintable(message));
    std::exit(2);
}

// Text that is no number, or one too large for an int, clears ok and is refused along with 0 and
// negative values. The option's default takes the same path when it is not given.
int positiveNumber(const QCommandLineParser& parser, const QCommandLineOption& option, int largest)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 1 || value > largest)
        fail(QStringLiteral("--%1 needs a number from 1 to %2")
                 .arg(option.names().first())
                 .arg(largest));
    return value;
}

} // namespace

// Checks the whole command line before the server is made, so a bad option ends the program before
// a port is opened.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("morvane-slowlink"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Listens on a loopback port and connects each client to the target, passing the\n"
        "bytes both ways re-cut into segments of random sizes at a set rate, like a node\n"
        "behind a slow radio port. Each segment is written on its own. Closing either\n"
        "side closes the other once the data on its way has gone.\n"
        "On listening it prints \"slowlink listening on ADDRESS:PORT\" on standard output;\n"
        "connections are logged on standard error."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Loopback TCP port to listen on; 0 picks a free one."),
        QStringLiteral("PORT"), QStringLiteral("0"));
    const QCommandLineOption targetOption(QStringLiteral("target"),
                                          QStringLiteral("Where each client is connected to."),
                                          QStringLiteral("HOST:PORT"));
    const QCommandLineOption rateOption(
        QStringLiteral("rate"),
        QStringLiteral("Bytes per second in each direction (towards the node too, unless "
                       "--up-rate is given)."),
        QStringLiteral("BYTES_PER_SECOND"), QStringLiteral("1200"));
    // Has no default, so isSet() below decides whether this direction follows --rate.
    const QCommandLineOption upRateOption(
        QStringLiteral("up-rate"), QStringLiteral("Bytes per second from the client to the node."),
        QStringLiteral("BYTES_PER_SECOND"));
    const QCommandLineOption minOption(QStringLiteral("min-segment"),
                                       QStringLiteral("Smallest segment in bytes."),
                                       QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption maxOption(QStringLiteral("max-segment"),
                                       QStringLiteral("Largest segment in bytes."),
                                       QStringLiteral("N"), QStringLiteral("64"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"),
        QStringLiteral("Seed of the segment sizes; the same seed cuts the same."),
        QStringLiteral("S"), QStringLiteral("1"));
    parser.addOptions(
        {listenOption, targetOption, rateOption, upRateOption, minOption, maxOption, seedOption});
    // Handles --help and unknown options itself and exits the program for them, so the code below
    // sees known options only.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    SlowLinkOptions options;
    bool ok = false;
    // toUInt() refuses a minus sign, and the limit must be tested before the cast: 65536 would
    // otherwise wrap to 0 and pick a free port.
    const uint listenPort = parser.value(listenOption).toUInt(&ok);
    if (!ok || listenPort > MaxPort)
        fail(QStringLiteral("--listen needs a port from 0 to %1").arg(MaxPort));
    options.listenPort = quint16(listenPort);

    if (!parser.isSet(targetOption))
        fail(QStringLiteral("--target HOST:PORT is needed"));
    // Parsed as the authority of a URL, so "[::1]:8011" works as well.
    const QUrl target(QStringLiteral("tcp://") + parser.value(targetOption));
    // port() is -1 when none was given, so the test against 1 catches a missing port as well as
    // port 0. A trailing slash, as in "node:8011/", makes a path and is refused.
    if (!target.isValid() || target.host().isEmpty() || target.port() < 1 ||
        !target.path().isEmpty())
        fail(QStringLiteral("--target needs HOST:PORT, not %1").arg(parser.value(targetOption)));
    // host() drops the brackets of an IPv6 address: "[::1]:8011" gives ::1 and 8011.
    options.targetHost = target.host();
    options.targetPort = quint16(target.port());

    // Stays below the largest 32-bit int, 2147483647, so any accepted rate fits the options' int
    // fields.
    const int largestRate = 1000 * 1000 * 1000;
    options.downRate = positiveNumber(parser, rateOption, largestRate);
    options.upRate = parser.isSet(upRateOption) ? positiveNumber(parser, upRateOption, largestRate)
                                                : options.downRate;
    options.minSegment = positiveNumber(parser, minOption, SlowLinkOptions::LargestSegment);
    options.maxSegment = positiveNumber(parser, maxOption, SlowLinkOptions::LargestSegment);
    // The defaults count here too: --min-segment 100 on its own fails, because the largest segment
    // is then still 64.
    if (options.maxSegment < options.minSegment)
        fail(QStringLiteral("--max-segment is smaller than --min-segment"));
    options.seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        fail(QStringLiteral("--seed needs a non-negative number"));

    SlowLinkServer server(options);
    // Connected before listen(), so that no client's log line is missed.
    QObject::connect(&server, &SlowLinkServer::message, [](const QString& text) {
        std::fprintf(stderr, "slowlink: %s\n", qPrintable(text));
    });
    QString error;
    if (!server.listen(&error))
        fail(QStringLiteral("cannot listen: %1").arg(error));
    // Asks the server for the port instead of using the option, since with --listen 0 the number
    // is known only after listen().
    std::printf("slowlink listening on %s:%u\n", qPrintable(server.address().toString()),
                unsigned(server.port()));
    // Standard output is usually held in a buffer when it goes to a pipe or file; without the
    // flush, a script waiting for this line might not see it while the proxy runs.
    std::fflush(stdout);
    // Goes to standard error, which leaves the listening line alone on standard output for a
    // script to read.
    std::fprintf(stderr, "slowlink: to %s:%u, down %d B/s, up %d B/s, segments %d..%d, seed %u\n",
                 qPrintable(options.targetHost), unsigned(options.targetPort), options.downRate,
                 options.upRate, options.minSegment, options.maxSegment, options.seed);
    return app.exec();
}
