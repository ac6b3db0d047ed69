#include "app/BeaconDialog.h"

#include "settings/Ax25Call.h"
#include "unproto/BeaconSchedule.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

BeaconDialog::BeaconDialog(const SettingsStore::Beacon& beacon, const QString& hostName,
                           const QString& nextBeacon, QWidget* parent)
    : QDialog(parent), chosen(beacon)
{
    setObjectName(QStringLiteral("beaconDialog"));
    setWindowTitle(tr("Beacon of %1").arg(hostName));
    text = new QLineEdit(beacon.text, this);
    text->setObjectName(QStringLiteral("beaconText"));
    text->setMaxLength(SettingsStore::MaxPaclen);
    text->setPlaceholderText(tr("e.g. G4XYZ-3 in Sevenoaks, connect for a chat"));
    to = new QLineEdit(beacon.to, this);
    to->setObjectName(QStringLiteral("beaconTo"));
    via = new QLineEdit(beacon.via, this);
    via->setObjectName(QStringLiteral("beaconVia"));
    via->setPlaceholderText(tr("none, or up to 7 calls: G4DIG, G4DIG-2"));
    port = new QSpinBox(this);
    port->setObjectName(QStringLiteral("beaconPort"));
    port->setRange(1, 32);
    port->setValue(beacon.radioPort + 1);
    minutes = new QSpinBox(this);
    minutes->setObjectName(QStringLiteral("beaconMinutes"));
    minutes->setRange(0, 24 * 60);
    minutes->setSpecialValueText(tr("off"));
    minutes->setSuffix(tr(" min"));
    minutes->setValue(beacon.minutes);
    auto* next = new QLabel(nextBeacon, this);
    next->setObjectName(QStringLiteral("beaconNext"));
    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("beaconProblem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #c00000"));
    problem->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("Beacon &text:"), text);
    form->addRow(tr("&Destination:"), to);
    form->addRow(tr("&Via digipeaters:"), via);
    form->addRow(tr("Radio &port:"), port);
    form->addRow(tr("&Every (at least %1 min):").arg(BeaconSchedule::MinIntervalMinutes), minutes);
    form->addRow(tr("Next beacon:"), next);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &BeaconDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

SettingsStore::Beacon BeaconDialog::fromFields() const
{
    SettingsStore::Beacon b;
    b.text = text->text();
    b.to = QString::fromUtf8(Ax25Call::normalised(to->text().toUtf8()));
    QStringList calls;
    for (const QString& digi :
         via->text().split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
        calls << QString::fromUtf8(Ax25Call::normalised(digi.toUtf8()));
    b.via = calls.join(QLatin1Char(','));
    b.radioPort = port->value() - 1;
    b.minutes = minutes->value();
    return b;
}

QString BeaconDialog::problemWith(const SettingsStore::Beacon& beacon)
{
    const QString wrongTo = Ax25Call::problem(beacon.to.toUtf8());
    if (!wrongTo.isEmpty())
        return tr("Destination: %1").arg(wrongTo);
    const QStringList calls = beacon.via.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (calls.size() > 7)
        return tr("At most 7 digipeaters can be named.");
    for (const QString& digi : calls) {
        const QString wrong = Ax25Call::problem(digi.toUtf8());
        if (!wrong.isEmpty())
            return tr("Digipeater: %1").arg(wrong);
    }
    if (beacon.minutes > 0 && beacon.minutes < BeaconSchedule::MinIntervalMinutes)
        return tr("A beacon goes out at most every %1 minutes: choose %1 or more, or off.")
            .arg(BeaconSchedule::MinIntervalMinutes);
    if (beacon.minutes > 0 && beacon.text.trimmed().isEmpty())
        return tr("A beacon needs a text.");
    return QString();
}

void BeaconDialog::tryAccept()
{
    const SettingsStore::Beacon b = fromFields();
    const QString wrong = problemWith(b);
    if (!wrong.isEmpty()) {
        problem->setText(wrong);
        problem->show();
        return;
    }
    chosen = b;
    accept();
}
