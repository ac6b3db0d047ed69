#include "settings/GeneralTab.h"

#include "ui_GeneralTab.h"

GeneralTab::GeneralTab(const HostParams& host, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::GeneralTab>())
{
    ui->setupUi(this);
    // The fields are limited in bytes; a character count of the same size
    // keeps plain ASCII within them, and longer UTF-8 is cut when accepted.
    ui->hostNameEdit->setMaxLength(HostLimits::HostName);
    ui->userEdit->setMaxLength(HostLimits::User);
    ui->passwordEdit->setMaxLength(HostLimits::Password);
    ui->hostNameEdit->setText(QString::fromUtf8(host.HostName));
    ui->portEdit->setText(QString::number(host.Port));
    ui->userEdit->setText(QString::fromUtf8(host.User));
    ui->passwordEdit->setText(QString::fromUtf8(host.Password));
}

GeneralTab::~GeneralTab() = default;
