#pragma once

#include <QByteArray>

// The answers of the simulated node to its informational commands, as
// coloured session text (each line ESC, code, text, CR; some with a bell).
// The prompt is added by the session after every answer.
class NodeCommands {
public:
    static QByteArray welcome(const QByteArray& user);
    static QByteArray wrongTag();
    static QByteArray help();
    static QByteArray ports();
    static QByteArray mheard(const QByteArray& portArgument);
    static QByteArray nodes();
    static QByteArray users(const QByteArray& user);
    static QByteArray info();
    static QByteArray bell();
    static QByteArray bye();
    static QByteArray unknown();
    static QByteArray usage(const QByteArray& syntax);
    // The text of the help listing, one command a line, shared with --help.
    static QByteArray commandSummary();
};
