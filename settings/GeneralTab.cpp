#include "settings/GeneralTab.h"

#include "settings/SettingsStore.h"
#include "ui_GeneralTab.h"

#include <QComboBox>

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

    ui->kindCombo->addItem(tr("Node (its terminal port over TCP)"));
    ui->kindCombo->addItem(tr("AGWPE server (Direwolf, a sound-card modem, a TNC)"));
    ui->paclenSpin->setValue(SettingsStore::DefaultPaclen);
    connect(ui->kindCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        // A new AGWPE entry most often listens on 8000.
        if (agw() && (ui->portEdit->text().isEmpty() || ui->portEdit->text() == QLatin1String("0")))
            ui->portEdit->setText(QStringLiteral("8000"));
        showKind();
    });
    showKind();
}

void GeneralTab::setAgw(bool agw, int paclen)
{
    ui->paclenSpin->setValue(qBound(1, paclen, SettingsStore::MaxPaclen));
    ui->kindCombo->setCurrentIndex(agw ? 1 : 0);
    showKind();
}

bool GeneralTab::agw() const
{
    return ui->kindCombo->currentIndex() == 1;
}

int GeneralTab::paclen() const
{
    return ui->paclenSpin->value();
}

void GeneralTab::showKind()
{
    const bool isAgw = agw();
    ui->userLabel->setText(isAgw ? tr("My call (AX.25, such as G4ABC-7):") : tr("User:"));
    ui->passwordLabel->setText(isAgw ? tr("Password (only if the server asks for one):")
                                     : tr("Password:"));
    ui->portLabel->setText(isAgw ? tr("AGWPE port (usually 8000):") : tr("Port:"));
    ui->paclenLabel->setVisible(isAgw);
    ui->paclenSpin->setVisible(isAgw);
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
