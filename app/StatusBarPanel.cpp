#include "app/StatusBarPanel.h"

#include "access/Announcer.h"
#include "listen/ListenSessions.h"
#include "session/NodeSession.h"
#include "session/Session.h"
#include "settings/SettingsStore.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int ConfirmationMs = 5000; // how long the status bar shows a confirmation

// A status bar text that never widens the window: it asks for no width of
// its own and shows what does not fit cut with an ellipsis. text() and the
// accessible name keep the whole text.
class StatusLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area,
                              int(QStyle::visualAlignment(layoutDirection(), alignment())),
                              palette(), isEnabled(), shown, foregroundRole());
    }
};

} // namespace

StatusBarPanel::StatusBarPanel(QStatusBar* bar, const SettingsStore& settings,
                               const ListenSessions& listen, Announcer* announcer,
                               std::function<Session*()> current,
                               std::function<bool()> readerListens, QObject* parent)
    : QObject(parent), bar(bar), settings(settings), listen(listen), announcer(announcer),
      current(std::move(current)), readerListens(std::move(readerListens))
{
    // Made in the window, as the bar's other parts are, then placed in the bar.
    QWidget* window = bar->window();
    transferLabel = new StatusLabel(window);
    transferLabel->setObjectName(QStringLiteral("transferStatus"));
    transferBar = new QProgressBar(window);
    transferBar->setObjectName(QStringLiteral("transferProgress"));
    transferBar->setMaximumWidth(200);
    transferBar->setTextVisible(false);
    // Where the current tab stands, and listening; a transfer takes its place.
    sessionLabel = new StatusLabel(window);
    sessionLabel->setObjectName(QStringLiteral("sessionStatus"));
    bar->addWidget(sessionLabel, 1);
    bar->addWidget(transferLabel, 1);
    bar->addPermanentWidget(transferBar);
    reconnectLabel = new QLabel(window);
    reconnectLabel->setObjectName(QStringLiteral("reconnectStatus"));
    bar->addPermanentWidget(reconnectLabel);
    reconnectLabel->hide();
    transferLabel->hide();
    transferBar->hide();
    // At most four times a second, and only while a transfer runs.
    tick = new QTimer(this);
    tick->setInterval(NodeSession::TransferTickMs);
    connect(tick, &QTimer::timeout, this, &StatusBarPanel::showTransfer);
}

void StatusBarPanel::follow()
{
    Session* s = current();
    if (!s)
        return;
    showSession();
    if (s->transferRunning())
        tick->start();
    showTransfer();
    showReconnect();
}

void StatusBarPanel::showSession()
{
    const Session* s = current();
    if (!s)
        return;
    QString text = s->statusText();
    if (listen.tcpServer.isListening())
        text += tr("    Listening on port %1").arg(listen.tcpServer.serverPort());
    else if (settings.listenEnable)
        text += tr("    Not listening: %1").arg(listen.tcpServer.errorString());
    sessionLabel->setText(text);
}

void StatusBarPanel::showReconnect()
{
    // The session reports each second of its countdown as a change of state.
    const Session& s = *current();
    const bool shown = s.reconnectPending();
    if (shown)
        reconnectLabel->setText(tr("Reconnecting in %1 s").arg(s.reconnectSecondsLeft()));
    if (shown == reconnectLabel->isHidden()) {
        reconnectLabel->setVisible(shown);
        emit heightChanged();
    }
}

void StatusBarPanel::showTransfer()
{
    Session& s = *current();
    const QString text = s.transferStatus();
    if (text.isEmpty()) {
        tick->stop();
        transferLabel->clear();
        if (!transferLabel->isHidden()) {
            transferLabel->hide();
            transferBar->hide();
            sessionLabel->show();
            emit heightChanged();
        }
        return;
    }
    const YappEngine::Progress p = s.transferProgress();
    transferLabel->setText(text);
    if (transferLabel->isHidden()) {
        sessionLabel->hide();
        transferLabel->show();
        emit heightChanged();
    }
    if (p.total > 0) {
        // The bar counts in units that fit an int whatever the size.
        const int scale = p.total > 1000000000 ? 1024 : 1;
        transferBar->setRange(0, int(p.total / scale));
        transferBar->setValue(int(qMin(p.done, p.total) / scale));
    } else {
        transferBar->setRange(0, 0); // busy until the size is known
    }
    transferBar->show();
}

void StatusBarPanel::confirm(const QString& message, bool alwaysSaid)
{
    bar->showMessage(message, ConfirmationMs);
    if (alwaysSaid || readerListens())
        announcer->state(message);
}

QString StatusBarPanel::transferText() const
{
    return transferLabel->isVisible() || !transferLabel->text().isEmpty() ? transferLabel->text()
                                                                          : QString();
}

QString StatusBarPanel::sessionText() const
{
    return sessionLabel->text();
}

QString StatusBarPanel::reconnectText() const
{
    return reconnectLabel->isHidden() ? QString() : reconnectLabel->text();
}

QString StatusBarPanel::message() const
{
    return bar->currentMessage();
}
