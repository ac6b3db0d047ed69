#include "settings/GeneralTab.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QLineEdit* makeEditor(const QString& objectName, const QString& text, int maxLength)
{
    auto* editor = new QLineEdit(text);
    editor->setObjectName(objectName);
    // The fields are limited in bytes; a character count of the same size
    // keeps plain ASCII within them, and longer UTF-8 is cut when accepted.
    editor->setMaxLength(maxLength);
    return editor;
}
} // namespace

GeneralTab::GeneralTab(const HostParams& host, QWidget* parent) : QWidget(parent)
{
    auto* hostNameLabel = new QLabel(tr("Host Name:"));
    hostNameEdit = makeEditor(QStringLiteral("hostNameEdit"), QString::fromUtf8(host.HostName),
                              HostLimits::HostName);
    auto* portLabel = new QLabel(tr("Port:"));
    portEdit = new QLineEdit(QString::number(host.Port));
    portEdit->setObjectName(QStringLiteral("portEdit"));
    auto* userLabel = new QLabel(tr("User:"));
    userEdit =
        makeEditor(QStringLiteral("userEdit"), QString::fromUtf8(host.User), HostLimits::User);
    auto* passwordLabel = new QLabel(tr("Password:"));
    passwordEdit = makeEditor(QStringLiteral("passwordEdit"), QString::fromUtf8(host.Password),
                              HostLimits::Password);
    passwordEdit->setEchoMode(QLineEdit::Password);

    auto* layout = new QVBoxLayout;
    layout->addWidget(hostNameLabel);
    layout->addWidget(hostNameEdit);
    layout->addWidget(portLabel);
    layout->addWidget(portEdit);
    layout->addWidget(userLabel);
    layout->addWidget(userEdit);
    layout->addWidget(passwordLabel);
    layout->addWidget(passwordEdit);
    layout->addStretch(1);
    setLayout(layout);
}
