#include "listen/ListenServer.h"

#include "listen/TcpCallerSession.h"
#include "listen/TurnAway.h"

#include "ui_ListenPort.h"

#include "session/TcpKeepalive.h"
#include "stream/DecimalReader.h"
#include "settings/SettingsStore.h"
#include "stream/TerminalOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QSpinBox>
#include <QTcpSocket>

namespace {
// A port number as the server takes it: its low 16 bits.
quint16 serverPort(int listenPort)
{
    return static_cast<quint16>(listenPort);
}

QHostAddress serverAddress(SettingsStore::ListenAddress address)
{
    // "This machine only" is the IPv4 loopback address: one server, and
    // local clients that try ::1 first fall back to 127.0.0.1.
    return address == SettingsStore::ListenAddress::LocalHost
               ? QHostAddress(QHostAddress::LocalHost)
               : QHostAddress(QHostAddress::Any);
}

// The address combo box's items, in order.
constexpr int AnyAddressItem = 0;
constexpr int LocalHostItem = 1;
} // namespace

ListenServer::ListenServer(SettingsStore& settings, TerminalOutput& output, QObject* parent)
    : QObject(parent), settings(settings), output(output)
{
    // One pending connection is taken per call, so an owner that also wires
    // newConnection() to a forwarding slot does no harm.
    connect(&tcpServer, &QTcpServer::newConnection, this, &ListenServer::onNewConnection);
}

ListenServer::~ListenServer()
{
    // Sockets still open are aborted when the server deletes them, which
    // emits stateChanged(): nothing of this object may be reached by then.
    tcpServer.disconnect(this);
    const auto dialogs = dialogForms.keys();
    for (QDialog* dialog : dialogs) {
        dialog->disconnect(this);
        delete dialog;
    }
    qDeleteAll(dialogForms);
    dialogForms.clear();
}

bool ListenServer::startListening()
{
    const bool listening = settings.listenEnable && listenNow();
    emit listeningChanged();
    return listening;
}

bool ListenServer::listenNow()
{
    const quint16 port = serverPort(settings.listenPort);
    if (tcpServer.listen(serverAddress(settings.listenAddress), port))
        return true;
    // Otherwise nothing would listen and the operator would never know why
    // no caller gets through.
    reportLine(tr("Listen on port %1 failed: %2").arg(port).arg(tcpServer.errorString()));
    return false;
}

void ListenServer::reportLine(const QString& line)
{
    if (report)
        report(line);
}

void ListenServer::stop()
{
    // No new caller may come while the program ends.
    tcpServer.close();
    const auto dialogs = dialogForms.keys();
    for (QDialog* dialog : dialogs)
        dialog->close();
}

void ListenServer::onNewConnection()
{
    QTcpSocket* socket = tcpServer.nextPendingConnection();
    if (!socket)
        return;
    const int held = heldCallers ? heldCallers() : 0;
    const int others = otherCallers ? otherCallers() : 0;
    if (held + others >= settings.listenMaxSessions) {
        turnAway(socket, held);
        return;
    }
    // A caller whose link dies without a close would otherwise stay
    // connected for ever.
    TcpKeepalive::enable(*socket);
    auto* caller = new TcpCallerSession(socket, settings, output);
    caller->awaitCall(callWaitMilliseconds);
    emit callerAccepted(caller);
}

void ListenServer::turnAway(QTcpSocket* socket, int held)
{
    const QByteArray address = TcpCallerSession::addressOf(*socket);
    TurnAway::start(socket, QByteArray(BusyReply), TurnAwayMilliseconds);
    emit turnedAway(QString::fromUtf8(address), socket->localPort());

    // A crowd of callers is told once a minute, not once per caller.
    const qint64 now = output.now();
    if (busyReported && now >= lastBusyReport && now - lastBusyReport < BusyReportSeconds)
        return;
    busyReported = true;
    lastBusyReport = now;
    const QString caller = QString::fromUtf8(address);
    reportLine(held == 1 ? tr("Too many inbound connections: a caller from %1 was turned away (1 "
                              "session connected)")
                               .arg(caller)
                         : tr("Too many inbound connections: a caller from %1 was turned away (%2 "
                              "sessions connected)")
                               .arg(caller)
                               .arg(held));
}

QDialog* ListenServer::ListenSlot()
{
    auto* dialog = new QDialog;
    auto* form = new Ui::ListenPort;
    form->setupUi(dialog);
    form->portNo->setText(QString::asprintf("%d", settings.listenPort));
    form->Enabled->setChecked(settings.listenEnable);
    form->maxSessions->setRange(1, SettingsStore::ListenMaxSessionsLimit);
    form->maxSessions->setValue(settings.listenMaxSessions);
    form->address->setCurrentIndex(settings.listenAddress == SettingsStore::ListenAddress::LocalHost
                                       ? LocalHostItem
                                       : AnyAddressItem);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this,
            [this, dialog] { applyListenDialog(dialog); });
    // Cancel closes the dialog and leaves everything as it was.
    connect(form->buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialogForms.insert(dialog, form);
    connect(dialog, &QObject::destroyed, this, [this, dialog] { delete dialogForms.take(dialog); });
    dialog->show();
    return dialog;
}

QList<QDialog*> ListenServer::listenDialogs() const
{
    return dialogForms.keys();
}

void ListenServer::applyListenDialog(QDialog* dialog)
{
    Ui::ListenPort* form = dialogForms.value(dialog, nullptr);
    if (!form)
        return;
    settings.listenPort = portFromText(form->portNo->text());
    settings.listenEnable = form->Enabled->isChecked();
    // Text typed into the box and not yet taken counts as well.
    form->maxSessions->interpretText();
    settings.listenMaxSessions = form->maxSessions->value();
    settings.listenAddress = form->address->currentIndex() == LocalHostItem
                                 ? SettingsStore::ListenAddress::LocalHost
                                 : SettingsStore::ListenAddress::Any;
    if (tcpServer.isListening())
        tcpServer.close();
    // A port that cannot be opened is reported; the values are saved all the
    // same, so the operator can free the port and need not type them again.
    if (settings.listenEnable)
        listenNow();
    emit listeningChanged();
    settings.SaveSettings();
    dialog->close();
    // The operator hears what the new values did.
    if (listenSaved)
        listenSaved(listeningText());
}

QString ListenServer::listeningText() const
{
    if (tcpServer.isListening())
        return tr("Listening on port %1").arg(tcpServer.serverPort());
    if (!settings.listenEnable)
        return tr("Not listening");
    return tr("Listen on port %1 failed: %2")
        .arg(serverPort(settings.listenPort))
        .arg(tcpServer.errorString());
}

int ListenServer::portFromText(const QString& text)
{
    return DecimalReader::leadingInt(text.toLatin1(), DecimalReader::OutOfRange::Zero);
}
