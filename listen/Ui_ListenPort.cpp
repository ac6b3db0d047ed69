#include "listen/Ui_ListenPort.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>

void Ui_ListenPort::setupUi(QDialog* ListenPort)
{
    if (ListenPort->objectName().isEmpty())
        ListenPort->setObjectName(QString::fromUtf8("ListenPort"));
    ListenPort->resize(400, 165);
    portNo = new QLineEdit(ListenPort);
    portNo->setObjectName(QString::fromUtf8("portNo"));
    portNo->setGeometry(QRect(100, 30, 61, 22));
    label = new QLabel(ListenPort);
    label->setObjectName(QString::fromUtf8("label"));
    label->setGeometry(QRect(50, 30, 55, 21));
    Enabled = new QCheckBox(ListenPort);
    Enabled->setObjectName(QString::fromUtf8("Enabled"));
    Enabled->setGeometry(QRect(40, 70, 121, 20));
    // The box stands to the right of its text.
    Enabled->setLayoutDirection(Qt::RightToLeft);
    buttonBox = new QDialogButtonBox(ListenPort);
    buttonBox->setObjectName(QString::fromUtf8("buttonBox"));
    buttonBox->setGeometry(QRect(150, 120, 91, 28));
    buttonBox->setStandardButtons(QDialogButtonBox::Save);

    retranslateUi(ListenPort);
}

void Ui_ListenPort::retranslateUi(QDialog* ListenPort)
{
    ListenPort->setWindowTitle(QCoreApplication::translate("ListenPort", "Dialog"));
    label->setText(QCoreApplication::translate("ListenPort", "Port"));
    Enabled->setText(QCoreApplication::translate("ListenPort", "Enable Listen"));
}
