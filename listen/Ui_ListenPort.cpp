/*
 * Builds the form's widgets in code and fills in their texts in a separate step. setupUi creates
 * each widget as a child of the dialog, gives it an object name and a fixed place, and ends by
 * calling retranslateUi, which writes the visible texts through Qt's translation lookup. With no
 * layout in use, resizing the dialog moves nothing, and a longer translation gets no extra room.
 */
#include "listen/Ui_ListenPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

// Call it once per dialog: a second call would lay a second set of widgets over the first. The
// dialog owns them all, so the member pointers dangle once it is deleted.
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
    // The later settings stand in the free right half, beside the port and the switch.
    maxSessionsLabel = new QLabel(ListenPort);
    maxSessionsLabel->setObjectName(QString::fromUtf8("maxSessionsLabel"));
    maxSessionsLabel->setGeometry(QRect(190, 30, 90, 21));
    // No range is set here, so Qt's default of 0 to 99 holds until the form's user sets another.
    maxSessions = new QSpinBox(ListenPort);
    maxSessions->setObjectName(QString::fromUtf8("maxSessions"));
    maxSessions->setGeometry(QRect(290, 30, 71, 22));
    maxSessionsLabel->setBuddy(maxSessions);
    addressLabel = new QLabel(ListenPort);
    addressLabel->setObjectName(QString::fromUtf8("addressLabel"));
    addressLabel->setGeometry(QRect(190, 70, 60, 21));
    address = new QComboBox(ListenPort);
    address->setObjectName(QString::fromUtf8("address"));
    address->setGeometry(QRect(250, 70, 141, 22));
    // Two empty items reserve indexes 0 and 1: setItemText in retranslateUi changes existing items
    // only and adds none.
    address->addItem(QString());
    address->addItem(QString());
    addressLabel->setBuddy(address);

    // Last, because it writes to widgets created above.
    retranslateUi(ListenPort);
}

void Ui_ListenPort::retranslateUi(QDialog* ListenPort)
{
    ListenPort->setWindowTitle(QCoreApplication::translate("ListenPort", "Dialog"));
    label->setText(QCoreApplication::translate("ListenPort", "Port"));
    Enabled->setText(QCoreApplication::translate("ListenPort", "Enable Listen"));
    maxSessionsLabel->setText(QCoreApplication::translate("ListenPort", "Max sessions"));
    addressLabel->setText(QCoreApplication::translate("ListenPort", "Address"));
    address->setItemText(0, QCoreApplication::translate("ListenPort", "Every address"));
    address->setItemText(1, QCoreApplication::translate("ListenPort", "This machine only"));
}
