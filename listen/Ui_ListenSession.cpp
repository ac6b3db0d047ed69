#include "listen/Ui_ListenSession.h"

#include "session/PastedLinesBadge.h"

#include "access/ReviewPane.h"
#include "find/FindBar.h"
#include "ui_ListenSession.h"
#include "stream/PaneScrollMark.h"
#include "stream/PaneWriter.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimer>

namespace {
// Layout rule, in pixels of the window's rectangle.
constexpr int PaneLeft = 5;
constexpr int PaneTop = 10;
constexpr int SideMargins = 10;
constexpr int PaneHeightLoss = 68;
constexpr int LineFromBottom = 54;
constexpr int LineHeight = 25;
constexpr int FindBarGap = 3; // above the find bar
} // namespace

Ui_ListenSession::Ui_ListenSession(TcpCallerSession* caller)
    : session(caller), sessionWindow(new QMainWindow)
{
    // The form is only a set of pointers; the widgets belong to the window,
    // and the record keeps the pointers under the form's names.
    Ui::ListenSessionForm form;
    form.setupUi(sessionWindow);
    centralwidget = form.centralwidget;
    textEdit = form.textEdit;
    lineEdit = form.lineEdit;
    new PastedLinesBadge(lineEdit);
    menubar = form.menubar;
    findBar = new FindBar(centralwidget);
    findBar->setPane(textEdit);
    findBar->setReturnFocus(lineEdit);
    // The caller's text is read, not edited; typing in it goes to the line.
    // The names say who the caller is once the call is known.
    ReviewPane::prepare(textEdit, lineEdit, QObject::tr("Session"),
                        QObject::tr("What the caller sends, and the lines sent to it"));
    lineEdit->setAccessibleName(QObject::tr("Command line"));
    lineEdit->setAccessibleDescription(
        QObject::tr("A line typed here goes to the caller with Return"));
    // Ctrl+1 into the pane to read it, and again (or Escape) back to the
    // input line, as in the main window. The window has one pane, the
    // caller's and the operator's lines together: Ctrl+2, the main window's
    // monitor key, comes to it too rather than doing nothing.
    for (const int key : {Qt::Key_1, Qt::Key_2}) {
        auto* toPane = new QAction(sessionWindow);
        toPane->setShortcut(QKeySequence(int(Qt::CTRL) | key));
        toPane->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(toPane, &QAction::triggered, sessionWindow, [this] {
            if (textEdit->hasFocus())
                lineEdit->setFocus(Qt::ShortcutFocusReason);
            else
                textEdit->setFocus(Qt::ShortcutFocusReason);
        });
        sessionWindow->addAction(toPane);
    }
}

Ui_ListenSession::~Ui_ListenSession()
{
    // The session may not report to a view that is going.
    session->setView(nullptr);
    delete session;
    delete sessionWindow;
}

void Ui_ListenSession::terminalRuns(const TextRuns& runs)
{
    show(runs, true);
}

void Ui_ListenSession::echoRuns(const TextRuns& runs)
{
    show(runs, false);
}

void Ui_ListenSession::show(const TextRuns& runs, bool fromCaller)
{
    PaneWriter::write(textEdit, runs, beep);
    if (scrollMark)
        scrollMark->runsAdded(runs);
    if (shown)
        shown(runs, fromCaller);
}

void Ui_ListenSession::stateChanged()
{
    sessionWindow->setWindowTitle(session->title());
    if (session->hasLeft())
        return;
    // Named for the caller, for a screen reader; by its address until its
    // call is known.
    const QString caller = session->call().trimmed();
    const QString known = caller.isEmpty() ? session->peer() : caller;
    textEdit->setAccessibleName(QObject::tr("Session with %1").arg(known));
    lineEdit->setAccessibleName(QObject::tr("Command line to %1").arg(known));
}

void Ui_ListenSession::layOut(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    // A larger font than the form's needs a taller input line, which grows
    // upwards into the pane's room.
    const int lineHeight = qMax(
        LineHeight,
        lineEdit->fontMetrics().height() +
            2 * (lineEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, lineEdit) +
                 1));
    const int growth = lineHeight - LineHeight;
    const int paneHeight = h - PaneHeightLoss - growth;
    if (findBar->isHidden()) {
        textEdit->setGeometry(PaneLeft, PaneTop, w - SideMargins, paneHeight);
    } else {
        const int barHeight = findBar->sizeHint().height();
        const int shortened = qMax(1, paneHeight - barHeight - FindBarGap);
        textEdit->setGeometry(PaneLeft, PaneTop, w - SideMargins, shortened);
        findBar->setGeometry(PaneLeft, PaneTop + shortened + FindBarGap, w - SideMargins,
                             barHeight);
    }
    lineEdit->setGeometry(PaneLeft, h - LineFromBottom - growth, w - SideMargins, lineHeight);
}
