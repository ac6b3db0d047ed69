#include "settings/GeneralTab.h"

#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"
#include "ui_GeneralTab.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>

namespace {
// The TCP ports AGWPE and KISS servers listen on unless told otherwise
// (Direwolf's defaults).
const QString AgwDefaultPort = QStringLiteral("8000");
const QString KissDefaultPort = QStringLiteral("8001");

// The connectionCombo items.
constexpr int ConnectionTcp = 0;
constexpr int ConnectionSerial = 1;

// A TNC parameter as typed: empty (not sent) or a number from 0 to 255,
// without leading zeros. Every prefix of such a number is one too, so the
// field never holds anything else.
QValidator* tncParameterValidator(QObject* parent)
{
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("|[0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5]")),
        parent);
}

QString tncParameterText(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QString();
}

std::optional<int> tncParameter(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > SettingsStore::MaxTncParameter)
        return std::nullopt;
    return value;
}
} // namespace

GeneralTab::GeneralTab(const HostParams& host, const QByteArray& charset, bool reconnect,
                       QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::GeneralTab>())
{
    ui->setupUi(this);
    // The fields are limited in bytes; a character count of the same size
    // keeps plain ASCII within them, and longer UTF-8 is cut when accepted.
    ui->entryNameEdit->setMaxLength(HostLimits::EntryName);
    ui->hostNameEdit->setMaxLength(HostLimits::HostName);
    ui->userEdit->setMaxLength(HostLimits::User);
    ui->passwordEdit->setMaxLength(HostLimits::Password);
    ui->hostNameEdit->setText(QString::fromUtf8(host.HostName));
    // A new entry's port is the operator's to type; a stored one shows as
    // stored, so that one out of range is seen and corrected.
    ui->portEdit->setText(host.Port == 0 ? QString() : QString::number(host.Port));
    ui->portEdit->setPlaceholderText(tr("1 to 65535"));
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

    // Each item carries its SettingsStore::HostKind.
    ui->kindCombo->addItem(tr("Node (its terminal port over TCP)"),
                           int(SettingsStore::HostKind::Node));
    ui->kindCombo->addItem(tr("AGWPE server (Direwolf, a sound-card modem, a TNC)"),
                           int(SettingsStore::HostKind::Agw));
    ui->kindCombo->addItem(
        tr("KISS TNC (Direwolf's KISS port, a TNC on a serial or Bluetooth port)"),
        int(SettingsStore::HostKind::Kiss));
    ui->paclenSpin->setRange(HostEntry::Paclen.first, HostEntry::Paclen.last);
    ui->kissPortSpin->setRange(HostEntry::KissPort.first, HostEntry::KissPort.last);
    ui->paclenSpin->setValue(HostEntry::Paclen.byDefault);

    ui->connectionCombo->addItem(tr("TCP (such as Direwolf's KISS port)"));
    ui->connectionCombo->addItem(tr("Serial or Bluetooth port"));
    // The devices present now; another one can be typed.
    ui->deviceCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        addSerialDevice(port.systemLocation(), port.description());
    for (int baud : SettingsStore::StandardBauds)
        ui->baudCombo->addItem(QString::number(baud), baud);
    ui->baudCombo->setCurrentIndex(ui->baudCombo->findData(SettingsStore::DefaultBaud));
    for (QLineEdit* edit : {ui->txDelayEdit, ui->persistenceEdit, ui->slotTimeEdit})
        edit->setValidator(tncParameterValidator(edit));
    // The bounds the settings file keeps; 0 frames is the window's default.
    ui->maxFrameSpin->setRange(HostEntry::Window.byDefault, HostEntry::Window.last);
    ui->retriesSpin->setRange(HostEntry::Retries.first, HostEntry::Retries.last);
    ui->frackSpin->setRange(HostEntry::Frack.first, HostEntry::Frack.last);
    ui->t3Spin->setRange(HostEntry::T3.first, HostEntry::T3.last);
    ui->alsoAnswerEdit->setToolTip(
        tr("Other calls of yours (such as other SSIDs) that stations may connect to through "
           "this TNC, separated by commas, at most %1; empty: My call alone")
            .arg(SettingsStore::MaxAlsoAnswer));
    setLinkSetup(SettingsStore::LinkSetup());

    connect(ui->kindCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        // A new AGWPE entry most often listens on 8000, a KISS one on 8001;
        // a port still at the other kind's default follows the kind.
        const QString port = ui->portEdit->text();
        const bool unset = port.isEmpty() || port == QLatin1String("0");
        if (agw() && (unset || port == KissDefaultPort))
            ui->portEdit->setText(AgwDefaultPort);
        else if (kiss() && (unset || port == AgwDefaultPort))
            ui->portEdit->setText(KissDefaultPort);
        showKind();
    });
    connect(ui->connectionCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GeneralTab::showKind);
    showKind();
}

void GeneralTab::setKind(SettingsStore::HostKind kind, int paclen)
{
    ui->paclenSpin->setValue(HostEntry::Paclen.kept(paclen));
    ui->kindCombo->setCurrentIndex(qMax(0, ui->kindCombo->findData(int(kind))));
    showKind();
}

SettingsStore::HostKind GeneralTab::kind() const
{
    return SettingsStore::HostKind(ui->kindCombo->currentData().toInt());
}

int GeneralTab::paclen() const
{
    return ui->paclenSpin->value();
}

void GeneralTab::addSerialDevice(const QString& path, const QString& description)
{
    const QString text =
        description.trimmed().isEmpty() ? path : tr("%1 (%2)").arg(path, description.trimmed());
    ui->deviceCombo->addItem(text, path);
}

void GeneralTab::setKissTnc(const SettingsStore::KissTnc& tnc)
{
    ui->connectionCombo->setCurrentIndex(tnc.serial() ? ConnectionSerial : ConnectionTcp);
    if (tnc.serial()) {
        const int listed = ui->deviceCombo->findData(tnc.device);
        if (listed >= 0)
            ui->deviceCombo->setCurrentIndex(listed);
        else
            ui->deviceCombo->setEditText(tnc.device);
    }
    const int baud = ui->baudCombo->findData(tnc.baud);
    ui->baudCombo->setCurrentIndex(baud >= 0 ? baud
                                             : ui->baudCombo->findData(SettingsStore::DefaultBaud));
    ui->kissPortSpin->setValue(HostEntry::KissPort.kept(tnc.port));
    ui->txDelayEdit->setText(tncParameterText(tnc.txDelay));
    ui->persistenceEdit->setText(tncParameterText(tnc.persistence));
    ui->slotTimeEdit->setText(tncParameterText(tnc.slotTime));
    showKind();
}

void GeneralTab::setLinkSetup(const SettingsStore::LinkSetup& link)
{
    ui->version20Check->setChecked(link.version20Only);
    ui->maxFrameSpin->setValue(link.window);
    ui->retriesSpin->setValue(link.retries);
    ui->frackSpin->setValue(link.frackSeconds);
    ui->t3Spin->setValue(link.t3Seconds);
    ui->alsoAnswerEdit->setText(link.alsoAnswer.join(QStringLiteral(", ")));
}

SettingsStore::LinkSetup GeneralTab::linkSetup() const
{
    SettingsStore::LinkSetup link;
    link.version20Only = ui->version20Check->isChecked();
    link.window = ui->maxFrameSpin->value();
    link.retries = ui->retriesSpin->value();
    link.frackSeconds = ui->frackSpin->value();
    link.t3Seconds = ui->t3Spin->value();
    // Operators write lists with commas, blanks or both.
    const QStringList typed = ui->alsoAnswerEdit->text().split(
        QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (const QString& call : typed)
        link.alsoAnswer << QString::fromUtf8(Ax25Call::normalised(call.toUtf8()));
    return link;
}

bool GeneralTab::serialChosen() const
{
    return ui->connectionCombo->currentIndex() == ConnectionSerial;
}

SettingsStore::KissTnc GeneralTab::kissTnc() const
{
    SettingsStore::KissTnc tnc;
    if (serialChosen()) {
        // A listed device shows its description too; the path is what counts.
        const QString text = ui->deviceCombo->currentText();
        const int listed = ui->deviceCombo->findText(text, Qt::MatchExactly);
        tnc.device = listed >= 0 ? ui->deviceCombo->itemData(listed).toString() : text.trimmed();
    }
    tnc.baud = ui->baudCombo->currentData().toInt();
    tnc.port = ui->kissPortSpin->value();
    tnc.txDelay = tncParameter(ui->txDelayEdit->text());
    tnc.persistence = tncParameter(ui->persistenceEdit->text());
    tnc.slotTime = tncParameter(ui->slotTimeEdit->text());
    return tnc;
}

void GeneralTab::showKind()
{
    const bool isAgw = agw();
    const bool isKiss = kiss();
    const bool ax25 = isAgw || isKiss;
    const bool serial = isKiss && serialChosen();
    ui->userLabel->setText(ax25 ? tr("My call (AX.25, such as G4ABC-7):") : tr("User:"));
    ui->passwordLabel->setText(isAgw ? tr("Password (only if the server asks for one):")
                                     : tr("Password:"));
    ui->portLabel->setText(isAgw    ? tr("AGWPE port (usually 8000):")
                           : isKiss ? tr("KISS TCP port (usually 8001):")
                                    : tr("Port:"));
    auto show = [](bool visible, std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            widget->setVisible(visible);
    };
    show(isKiss, {ui->connectionLabel, ui->connectionCombo, ui->kissPortLabel, ui->kissPortSpin,
                  ui->txDelayLabel, ui->txDelayEdit, ui->persistenceLabel, ui->persistenceEdit,
                  ui->slotTimeLabel, ui->slotTimeEdit, ui->linkGroup});
    // Its labels and fields too, so that each one the page hides says so.
    show(isKiss, {ui->version20Check, ui->maxFrameLabel, ui->maxFrameSpin, ui->retriesLabel,
                  ui->retriesSpin, ui->frackLabel, ui->frackSpin, ui->t3Label, ui->t3Spin,
                  ui->alsoAnswerLabel, ui->alsoAnswerEdit});
    // A serial TNC has no address; a KISS TNC asks for no password.
    show(!serial, {ui->hostNameLabel, ui->hostNameEdit, ui->portLabel, ui->portEdit});
    show(serial, {ui->deviceLabel, ui->deviceCombo, ui->baudLabel, ui->baudCombo});
    show(!isKiss, {ui->passwordLabel, ui->passwordEdit});
    show(ax25, {ui->paclenLabel, ui->paclenSpin});

    // Each field is named as its label reads now, for screen readers.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (QWidget* field = label->buddy()) {
            QString name = label->text().remove(QLatin1Char('&')).trimmed();
            if (name.endsWith(QLatin1Char(':')))
                name.chop(1);
            field->setAccessibleName(name);
        }
    }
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
