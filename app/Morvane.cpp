#include "app/Morvane.h"

#include "listen/Ui_ListenSession.h"
#include "session/InputLineKeys.h"
#include "session/TypedLines.h"
#include "settings/TabDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

namespace {

constexpr int InitialWidth = 951;
constexpr int InitialHeight = 724;
constexpr int MenuBarHeight = 35;
constexpr int SendPathLimit = 256; // a chosen path must be shorter than this
// What one turn of the event loop reads from the node before painting: a
// flood keeps the window responsive, and nothing waits for more traffic.
constexpr qint64 MaxBytesPerTurn = 64 * ReceiveDemux::MaxRead;
// What the socket may hold unread: a node sending faster than the panes can
// show waits in the kernel and in TCP's flow control, not in our memory.
constexpr qint64 ReadBufferLimit = 1 << 20;

QFont PaneFont()
{
    const PaneFontSettings stored = SettingsStore::readPaneFont();
    return QFont(stored.family, stored.pointSize, stored.weight, false);
}

} // namespace

// The icon lives in a static library, whose resources must be registered by hand.
static void InitResources()
{
    Q_INIT_RESOURCE(morvane);
}

Morvane::Morvane(CredentialStore* credentials, QWidget* parent)
    : QMainWindow(parent), socket(new QTcpSocket(this)), session(socket), settings(credentials),
      terminal(&settings.Bells, &flags.EnableColour), listen(settings, terminal, this), yapp(*this),
      demux(*this), pauseFunction([](int ms) { QThread::msleep(ulong(ms)); })
{
    InitResources();
    // The socket slots are also invoked through the meta-object (queued).
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
    setupUi();
    setWindowTitle(QStringLiteral("Morvane Version %1").arg(QLatin1String(Version)));

    settings.GetSettings();
    settings.saveFailed = [this](const QString& path) {
        terminal.insertLocalText(terminalPane, &terminalPending,
                                 tr("Settings could not be saved to %1\r").arg(path),
                                 QColor(QStringLiteral("red")));
    };

    menuBar->setFont(QFont(QStringLiteral("Aerial"), 10));

    connectMenu = menuBar->addMenu(tr("&Connect"));
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        QAction* entry = new QAction(QString::fromUtf8(settings.HostTable[i].HostName), this);
        entry->setFont(QFont(QStringLiteral("Aerial"), 10));
        connectMenu->addAction(entry);
        connectEntries[i] = entry;
        connect(entry, &QAction::triggered, this, [this, i] { Connect(i); });
    }

    discAction = menuBar->addAction(QStringLiteral("&Disconnect"));
    connect(discAction, &QAction::triggered, this, &Morvane::Disconnect);
    discAction->setEnabled(false);

    setupMenu = menuBar->addMenu(tr("&Setup"));
    hostsMenu = setupMenu->addMenu(QStringLiteral("Setup Hosts"));
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        const QByteArray& name = settings.HostTable[i].HostName;
        QAction* entry = new QAction(
            name.isEmpty() ? QStringLiteral("New Host") : QString::fromUtf8(name), this);
        hostsMenu->addAction(entry);
        hostSetupEntries[i] = entry;
        connect(entry, &QAction::triggered, this, [this, i] { SetupHosts(i); });
    }
    fontsAction = setupMenu->addAction(QStringLiteral("Setup Fonts"));
    connect(fontsAction, &QAction::triggered, this, &Morvane::selFont);
    chatModeAction =
        addCheckable(setupMenu, QStringLiteral("Chat Terminal Mode"), settings.ChatMode);
    bellsAction = addCheckable(setupMenu, QStringLiteral("Enable Bells"), settings.Bells);

    monitorMenu = menuBar->addMenu(tr("&Monitor"));
    monitorTXAction = addCheckable(monitorMenu, QStringLiteral("Monitor TX"), flags.MonitorTX);
    monitorSupervisoryAction =
        addCheckable(monitorMenu, QStringLiteral("Monitor Supervisory"), flags.MonitorSupervisory);
    monitorUIOnlyAction =
        addCheckable(monitorMenu, QStringLiteral("Only Monitor UI Frames"), flags.MonitorUIOnly);
    monitorNodesAction =
        addCheckable(monitorMenu, QStringLiteral("Monitor NODES Broadcasts"), flags.MonitorNodes);
    enableColourAction =
        addCheckable(monitorMenu, QStringLiteral("Enable Colour"), flags.EnableColour);
    for (int i = 0; i < MonitorLimits::PortCount; ++i) {
        QAction* port = addCheckable(monitorMenu, QStringLiteral("Port"), 0);
        portActions[i] = port;
        port->setVisible(false);
    }

    listenAction = menuBar->addAction(QStringLiteral("&Listen"));
    connect(listenAction, &QAction::triggered, this, &Morvane::ListenSlot);

    yappMenu = menuBar->addMenu(tr("&YAPP"));
    sendFileAction = new QAction(QStringLiteral("Send File"), this);
    setReceiveDirAction = new QAction(QStringLiteral("Set Receive Directory"), this);
    yappMenu->addAction(sendFileAction);
    yappMenu->addAction(setReceiveDirAction);
    sendFileAction->setEnabled(false);
    connect(sendFileAction, &QAction::triggered, this, &Morvane::doYAPPSend);
    connect(setReceiveDirAction, &QAction::triggered, this, &Morvane::doYAPPSetRX);

    // Placeholder geometry; LayoutPanes places them on the first resize.
    monitorPane = new QTextEdit(this);
    monitorPane->setObjectName(QStringLiteral("monitorPane"));
    monitorPane->setReadOnly(true);
    monitorPane->setGeometry(0, 0, 770, 300);
    terminalPane = new QTextEdit(this);
    terminalPane->setObjectName(QStringLiteral("terminalPane"));
    terminalPane->setReadOnly(true);
    terminalPane->setGeometry(0, 0, 770, 300);
    inputLine = new QLineEdit(this);
    inputLine->setObjectName(QStringLiteral("inputLine"));
    inputLine->setGeometry(0, 0, 770, 650);
    monitorOutput = std::make_unique<MonitorOutput>(monitorPane, &flags.EnableColour);

    inputLine->installEventFilter(this);
    inputLine->setContextMenuPolicy(Qt::PreventContextMenu);
    monitorPane->setContextMenuPolicy(Qt::CustomContextMenu);
    terminalPane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(monitorPane, &QWidget::customContextMenuRequested, this, &Morvane::showContextMenuM);
    connect(terminalPane, &QWidget::customContextMenuRequested, this, &Morvane::showContextMenuT);
    connect(terminalPane, &QTextEdit::selectionChanged, this, &Morvane::ontermselectionChanged);
    connect(monitorPane, &QTextEdit::selectionChanged, this, &Morvane::onmonselectionChanged);
    connect(inputLine, &QLineEdit::selectionChanged, this, &Morvane::oninputselectionChanged);

    splitAction = new QAction(QStringLiteral("Set Monitor/Output Split"), this);

    const QFont paneFont = PaneFont();
    monitorPane->setFont(paneFont);
    terminalPane->setFont(paneFont);
    inputLine->setFont(paneFont);

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Morvane::MyTimerSlot);
    timer->start(NodeSession::TimerInterval);

    socket->setReadBufferSize(ReadBufferLimit);
    // Queued: a write error can be reported from inside a flush, deep in the
    // handling of received data; its message box opens once that is done.
    connect(socket, &QAbstractSocket::errorOccurred, this, &Morvane::displayError,
            Qt::QueuedConnection);
    connect(socket, &QAbstractSocket::connected, this, &Morvane::connected);
    connect(socket, &QAbstractSocket::disconnected, this, &Morvane::disconnected);
    connect(socket, &QIODevice::bytesWritten, this, &Morvane::bytesWritten);
    connect(socket, &QIODevice::readyRead, this, &Morvane::readyRead);
    connect(inputLine, &QLineEdit::returnPressed, this, &Morvane::returnPressed);

    // The operator types into the input line from the start.
    inputLine->setFocus(Qt::OtherFocusReason);

    // The listen server's signals reach ListenSessions directly; the slots of
    // this window below forward to it.
    listen.startListening();
}

Morvane::~Morvane()
{
    settings.SaveSettings();
    // The children outlive this part of the window: a socket that closes while
    // being destroyed must not call back into a window that is already gone.
    for (QObject* sender :
         std::initializer_list<QObject*>{socket, timer, monitorPane, terminalPane, inputLine})
        QObject::disconnect(sender, nullptr, this, nullptr);
    // The session windows go with the listen sessions, after this body: their
    // events must not reach the filter of a window that is already gone.
    for (Ui_ListenSession* record : qAsConst(listen.listenSessions)) {
        record->sessionWindow->removeEventFilter(this);
        record->lineEdit->removeEventFilter(this);
    }
}

void Morvane::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MorvaneClass"));
    resize(InitialWidth, InitialHeight);
    setFont(QFont(QStringLiteral("Arial"), 12));
    setWindowIcon(QIcon(QStringLiteral(":/Morvane/Morvane.ico")));
    centralWidget = new QWidget(this);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(centralWidget);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setGeometry(0, 0, InitialWidth, MenuBarHeight);
    setMenuBar(menuBar);
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(statusBar);
    setWindowTitle(QCoreApplication::translate("MorvaneClass", "Morvane"));
}

QAction* Morvane::addCheckable(QMenu* menu, const QString& text, int initial)
{
    QAction* action = new QAction(text, this);
    menu->addAction(action);
    action->setCheckable(true);
    action->setChecked(initial != 0);
    connect(action, &QAction::triggered, this, [this, action] { OnMenuToggle(action); });
    return action;
}

// ---- Connection and login ----

void Morvane::Connect(int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return;
    settings.CurrentHost = i;
    LoadMonitorFlags(i);
    session.connectTo(settings.HostTable[i]);
}

void Morvane::Disconnect()
{
    socket->disconnectFromHost();
}

void Morvane::connected()
{
    const HostParams& host = settings.HostTable[settings.CurrentHost];
    // Short lines and YAPP's stop-and-wait answers go out at once, not after
    // Nagle's wait for the node's delayed acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    session.SocketWrite(NodeSession::LoginBlock(host.User, host.Password));
    discAction->setEnabled(true);
    sendFileAction->setEnabled(true);
    connectMenu->setEnabled(false);
    SendMonitorCommand();
    yapp.reset();
    session.KeepaliveCount = 0;
    demux.reset();
    terminalPending.PendingLength = 0;
    setWindowTitle(QStringLiteral("Morvane Version %1 - Connected to %2")
                       .arg(QLatin1String(Version), QString::fromUtf8(host.HostName)));
}

void Morvane::disconnected()
{
    terminal.appendLocalText(terminalPane, &terminalPending, QStringLiteral("*** Disconnected\r"),
                             QColor(QStringLiteral("red")));
    // Like every line the program adds, it goes at the end and the pane
    // follows only when it was at the bottom: a pane the operator scrolled
    // back, and the selection in it, stay as they were.
    connectMenu->setEnabled(true);
    sendFileAction->setEnabled(false);
    setWindowTitle(QStringLiteral("Morvane Version %1 - Disonnected").arg(QLatin1String(Version)));
}

void Morvane::displayError(QAbstractSocket::SocketError socketError)
{
    switch (socketError) {
    case QAbstractSocket::RemoteHostClosedError:
        break;
    case QAbstractSocket::ConnectionRefusedError:
        QMessageBox::information(this, tr("Morvane"), tr("The connection was refused by the peer."),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        break;
    case QAbstractSocket::HostNotFoundError:
        QMessageBox::information(
            this, tr("Morvane"),
            tr("The host was not found. Please check the host name and port settings."),
            QMessageBox::Ok, QMessageBox::NoButton);
        break;
    default:
        QMessageBox::information(this, tr("Morvane"),
                                 tr("The following error occurred: %1.").arg(socket->errorString()),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        break;
    }
    connectMenu->setEnabled(true);
}

void Morvane::bytesWritten(qint64) {}

void Morvane::MyTimerSlot()
{
    session.keepaliveTick(settings.ChatMode != 0);
}

// ---- Input line ----

void Morvane::returnPressed()
{
    const QByteArray text = inputLine->text().toUtf8();
    inputHistory.file(text);
    terminal.touch();
    if (session.isConnected()) {
        for (const QByteArray& line : TypedLines(text)) {
            session.SocketWrite(line);
            terminal.insertLocalText(terminalPane, &terminalPending, QString::fromUtf8(line),
                                     QColor(QStringLiteral("black")));
        }
    } else {
        terminal.insertLocalText(terminalPane, &terminalPending, QStringLiteral("Connecting....\r"),
                                 QColor(QStringLiteral("red")));
        session.connectTo(settings.HostTable[settings.CurrentHost]);
    }
    inputLine->clear();
}

bool Morvane::eventFilter(QObject* watched, QEvent* event)
{
    if (listen.sessionEventFilter(watched, event))
        return true;
    if (watched == inputLine)
        return HandleInputLineEvent(inputLine, inputHistory, event);
    return QMainWindow::eventFilter(watched, event);
}

// ---- Received stream ----

void Morvane::readyRead()
{
    // A save can wait for the keychain in a nested event loop, which runs
    // timers: a read started from there would cut into the one in progress,
    // which goes on by itself.
    if (draining)
        return;
    draining = true;
    demux.drain(*socket, MaxBytesPerTurn);
    draining = false;
    // Answers to what was read (YAPP frames above all) leave now rather than
    // after the panes have been painted.
    session.SocketFlush();
    // Qt signals readyRead only for new data: what is still waiting is read
    // on the next turn of the event loop, after the panes have been painted
    // and the operator's input handled, instead of when the node next sends.
    if (socket->bytesAvailable() > 0 && !drainQueued) {
        drainQueued = true;
        QTimer::singleShot(0, this, [this] {
            drainQueued = false;
            readyRead();
        });
    }
}

void Morvane::WriteToTerminalPane(const char* data, int length)
{
    terminal.WriteTerminalText(data, length, terminalPane, &terminalPending);
}

bool Morvane::transferActive() const
{
    return yapp.transferActive();
}

int Morvane::yappBytes(const char* data, int length)
{
    return yapp.FeedYAPP(data, length);
}

bool Morvane::yappFrameBoundary() const
{
    return yapp.atFrameBoundary();
}

void Morvane::startYappReceive()
{
    yapp.StartYAPPReceive();
}

void Morvane::sessionText(const char* data, int length)
{
    WriteToTerminalPane(data, length);
}

void Morvane::sessionActivity()
{
    session.KeepaliveCount = 0;
}

void Morvane::monitorText(const char* data, int length)
{
    monitorOutput->WriteMonitorText(data, length);
}

quint32 Morvane::portMask() const
{
    return flags.PortMask;
}

void Morvane::setPortAction(int index, const QByteArray& label, bool visible, bool checked)
{
    SetPortAction(index, label, visible, checked);
}

// ---- Monitor control ----

void Morvane::SendMonitorCommand()
{
    const QByteArray command = MonitorCommand(flags);
    settings.HostTable[settings.CurrentHost].MonitorField = MonitorFieldFromCommand(command);
    settings.SaveSettings();
    session.SocketFlush();
    session.SocketWrite(command);
    session.SocketFlush();
}

void Morvane::LoadMonitorFlags(int host)
{
    if (host < 0 || host >= HostLimits::HostCount)
        return;
    LoadMonitorField(settings.HostTable[host].MonitorField, flags);
    monitorTXAction->setChecked(flags.MonitorTX != 0);
    monitorSupervisoryAction->setChecked(flags.MonitorSupervisory != 0);
    monitorUIOnlyAction->setChecked(flags.MonitorUIOnly != 0);
    monitorNodesAction->setChecked(flags.MonitorNodes != 0);
    enableColourAction->setChecked(flags.EnableColour != 0);
    for (int i = 0; i < MonitorLimits::PortCount; ++i)
        SetPortAction(i, QByteArray(), false, false);
}

void Morvane::SetPortAction(int index, const QByteArray& text, bool visible, bool checked)
{
    if (index < 0 || index >= MonitorLimits::PortCount)
        return;
    QAction* port = portActions[index];
    port->setText(QString::fromUtf8(text));
    port->setVisible(visible);
    port->setChecked(checked);
}

void Morvane::OnMenuToggle(QAction* action)
{
    const int state = action->isChecked() ? 1 : 0;
    if (action == monitorTXAction)
        flags.MonitorTX = state;
    else if (action == monitorSupervisoryAction)
        flags.MonitorSupervisory = state;
    else if (action == monitorUIOnlyAction)
        flags.MonitorUIOnly = state;
    else if (action == monitorNodesAction)
        flags.MonitorNodes = state;
    else if (action == enableColourAction)
        flags.EnableColour = state;
    else if (action == chatModeAction)
        settings.ChatMode = state;
    else if (action == bellsAction)
        settings.Bells = state;
    else {
        for (int n = 0; n < MonitorLimits::PortCount; ++n) {
            if (portActions[n] != action)
                continue;
            if (state)
                flags.PortMask |= PortBit(n);
            else
                flags.PortMask &= ~PortBit(n);
            break;
        }
    }
    SendMonitorCommand();
}

// ---- YAPP ----

int Morvane::write(const char* data, int length)
{
    return session.SocketWrite(data, length);
}

bool Morvane::flush()
{
    return session.SocketFlush();
}

void Morvane::showMessage(const QByteArray& text)
{
    WriteToTerminalPane(text.constData(), text.size());
}

void Morvane::sendMonitorCommand()
{
    SendMonitorCommand();
}

void Morvane::sendMonitorOff()
{
    session.SocketWrite(MonitorOffCommand());
}

void Morvane::pause(int milliseconds)
{
    pauseFunction(milliseconds);
}

QByteArray Morvane::yappPath() const
{
    return settings.YAPPPath;
}

void Morvane::doYAPPSend()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::AnyFile);
    session.SocketWrite(MonitorOffCommand());
    bool started = false;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QByteArray path = dialog.selectedFiles().first().toUtf8();
        if (path.size() < SendPathLimit)
            started = yapp.BeginYAPPSend(path);
    }
    // The monitor stream was switched off before the dialog: nothing is being
    // sent, so switch it back on rather than leave it off unnoticed, unless a
    // transfer is running (one may have started while the dialog was open),
    // which must not get monitor sections in its data.
    if (!started && !yapp.transferActive())
        SendMonitorCommand();
}

void Morvane::doYAPPSetRX()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(QString::fromUtf8(settings.YAPPPath));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!dialog.selectedFiles().isEmpty()) {
        const QByteArray path = dialog.selectedFiles().first().toUtf8();
        if (path.size() <= HostLimits::YAPPPath)
            settings.YAPPPath = path;
    }
    settings.SaveSettings();
}

// ---- Host configuration ----

void Morvane::SetupHosts(int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return;
    TabDialog dialog(settings, i,
                     [this](int index, const QString& name) { setHostMenuTexts(index, name); });
    dialog.exec();
}

void Morvane::setHostMenuTexts(int i, const QString& name)
{
    connectEntries[i]->setText(name);
    hostSetupEntries[i]->setText(name);
}

// ---- Layout, fonts and clipboard ----

void Morvane::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutPanes(geometry());
}

void Morvane::LayoutPanes(const QRect& rect)
{
    const int H = rect.height() - 20;
    const int W = qMax(0, rect.width() - 10);
    const int split = qBound(SettingsStore::MinSplit, settings.Split, SettingsStore::MaxSplit);
    SplitY = H * split / 100;
    monitorPane->setGeometry(5, 38, W, qMax(0, SplitY - 38));
    terminalPane->setGeometry(5, SplitY + 7, W, qMax(0, H - SplitY - 23));
    inputLine->setGeometry(5, H - 9, W, 25);
}

void Morvane::setSplit()
{
    const int h = geometry().height();
    if (h <= 50)
        return; // no room to divide; keep the split as it is
    const int v = ClickY * 100 / (h - 50);
    settings.Split = qBound(SettingsStore::MinSplit, v, SettingsStore::MaxSplit);
    LayoutPanes(geometry());
}

void Morvane::showPaneContextMenu(QTextEdit* pane, const QPoint& pt, int clickY)
{
    QMenu* menu = pane->createStandardContextMenu();
    menu->addAction(splitAction);
    ClickY = clickY;
    connect(splitAction, &QAction::triggered, this, &Morvane::setSplit, Qt::UniqueConnection);
    menu->exec(pane->mapToGlobal(pt));
    delete menu;
}

void Morvane::showContextMenuM(const QPoint& pt)
{
    showPaneContextMenu(monitorPane, pt, pt.y());
}

void Morvane::showContextMenuT(const QPoint& pt)
{
    showPaneContextMenu(terminalPane, pt, pt.y() + SplitY);
}

void Morvane::selFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, monitorPane->font(), this, QStringLiteral("Title"),
                                            QFontDialog::MonospacedFonts);
    if (!ok)
        return;
    monitorPane->setFont(font);
    terminalPane->setFont(font);
    inputLine->setFont(font);
    PaneFontSettings stored;
    stored.family = font.family();
    stored.pointSize = font.pointSize();
    stored.weight = font.weight();
    SettingsStore::writePaneFont(stored);
}

void Morvane::ontermselectionChanged()
{
    terminalPane->copy();
}

void Morvane::onmonselectionChanged()
{
    monitorPane->copy();
}

void Morvane::oninputselectionChanged()
{
    inputLine->copy();
}

// ---- Listen sessions ----

void Morvane::onNewConnection()
{
    listen.onNewConnection();
}

void Morvane::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    listen.socketStateChanged(qobject_cast<QTcpSocket*>(sender()), socketState);
}

void Morvane::onReadyRead(Ui_ListenSession* LUI)
{
    listen.onReadyRead(LUI);
}

void Morvane::LreturnPressed(Ui_ListenSession* LUI)
{
    listen.LreturnPressed(LUI);
}

void Morvane::LDisconnect(Ui_ListenSession* LUI)
{
    listen.LDisconnect(LUI);
}

void Morvane::ListenSlot()
{
    listen.ListenSlot();
}

void Morvane::myaccept()
{
    // The Save button of one of the open listen dialogs.
    if (auto* buttonBox = qobject_cast<QWidget*>(sender()))
        listen.applyListenDialog(qobject_cast<QDialog*>(buttonBox->window()));
}
