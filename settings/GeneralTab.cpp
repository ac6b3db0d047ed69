#include "settings/GeneralTab.h"

#include "settings/SettingsStore.h"
#include "ui_GeneralTab.h"

GeneralTab::GeneralTab(const HostParams& host, const QByteArray& charset, bool reconnect,
                       QWidget* parent)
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

    // Each item carries the name it is stored under.
    ui->charsetCombo->addItem(tr("UTF-8, else Windows-1252 (Latin-1)"),
                              QByteArray(SettingsStore::CharsetWindows1252));
    ui->charsetCombo->addItem(tr("UTF-8, else IBM PC (CP437)"),
                              QByteArray(SettingsStore::CharsetIBM437));
    ui->charsetCombo->addItem(tr("UTF-8 only"), QByteArray(SettingsStore::CharsetUtf8Only));
    const int index =
        ui->charsetCombo->findData(SettingsStore::knownCharset(QString::fromLatin1(charset)));
    ui->charsetCombo->setCurrentIndex(qMax(0, index));
    ui->reconnectCheck->setChecked(reconnect);
}

GeneralTab::~GeneralTab() = default;

QByteArray GeneralTab::charset() const
{
    return ui->charsetCombo->currentData().toByteArray();
}

bool GeneralTab::reconnect() const
{
    return ui->reconnectCheck->isChecked();
}
