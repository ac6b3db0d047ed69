#include "listen/Ui_ListenSession.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextEdit>
#include <QTimer>

namespace {
// Layout rule, in pixels of the window's rectangle.
constexpr int PaneLeft = 5;
constexpr int PaneTop = 10;
constexpr int SideMargins = 10;
constexpr int PaneHeightLoss = 68;
constexpr int LineFromBottom = 54;
constexpr int LineHeight = 25;
constexpr int MenuBarHeight = 26;
} // namespace

Ui_ListenSession::Ui_ListenSession() : QMainWindow(nullptr)
{
    callTimer = new QTimer(this);
    callTimer->setSingleShot(true);
}

Ui_ListenSession::~Ui_ListenSession()
{
    delete sessionWindow;
}

void Ui_ListenSession::setupUi(QMainWindow* ListenSession)
{
    if (ListenSession->objectName().isEmpty())
        ListenSession->setObjectName(QString::fromUtf8("ListenSession"));
    ListenSession->resize(WindowWidth, WindowHeight);
    centralwidget = new QWidget(ListenSession);
    centralwidget->setObjectName(QString::fromUtf8("centralwidget"));
    textEdit = new QTextEdit(centralwidget);
    textEdit->setObjectName(QString::fromUtf8("textEdit"));
    textEdit->setGeometry(QRect(10, 16, 631, 511));
    textEdit->setReadOnly(false);
    lineEdit = new QLineEdit(centralwidget);
    lineEdit->setObjectName(QString::fromUtf8("lineEdit"));
    lineEdit->setGeometry(QRect(10, 540, 631, 31));
    ListenSession->setCentralWidget(centralwidget);
    menubar = new QMenuBar(ListenSession);
    menubar->setObjectName(QString::fromUtf8("menubar"));
    menubar->setGeometry(QRect(0, 0, WindowWidth, MenuBarHeight));
    ListenSession->setMenuBar(menubar);

    retranslateUi(ListenSession);
}

void Ui_ListenSession::retranslateUi(QMainWindow* ListenSession)
{
    ListenSession->setWindowTitle(QCoreApplication::translate("ListenSession", "MainWindow"));
}

void Ui_ListenSession::layOut(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    textEdit->setGeometry(PaneLeft, PaneTop, w - SideMargins, h - PaneHeightLoss);
    lineEdit->setGeometry(PaneLeft, h - LineFromBottom, w - SideMargins, LineHeight);
}
