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

namespace {
constexpr int MaxIntervalMinutes = 24 * 60;

// The beacon's interval: off (0) or from the shortest interval a beacon may
// have to a day. The arrows step from off straight to the shortest and back;
// a number typed below the shortest becomes the shortest.
class IntervalSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    void stepBy(int steps) override
    {
        const int shortest = BeaconSchedule::MinIntervalMinutes;
        const int from = value();
        int to = from + steps;
        if (from == 0 && steps > 0)
            to = shortest + steps - 1;
        else if (from >= shortest && to < shortest)
            to = 0;
        setValue(qBound(0, to, maximum()));
        selectAll();
    }

protected:
    QValidator::State validate(QString& text, int& pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state == QValidator::Acceptable && below(valueFromText(text)))
            return QValidator::Intermediate;
        return state;
    }
    void fixup(QString& text) const override
    {
        QSpinBox::fixup(text);
        if (below(valueFromText(text)))
            text = prefix() + textFromValue(BeaconSchedule::MinIntervalMinutes) + suffix();
    }

private:
    static bool below(int minutes)
    {
        return minutes > 0 && minutes < BeaconSchedule::MinIntervalMinutes;
    }
};
} // namespace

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
    minutes = new IntervalSpinBox(this);
    minutes->setObjectName(QStringLiteral("beaconMinutes"));
    minutes->setRange(0, MaxIntervalMinutes);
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
    form->addRow(tr("&Every (off, or %1 to %2 min):")
                     .arg(BeaconSchedule::MinIntervalMinutes)
                     .arg(MaxIntervalMinutes),
                 minutes);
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
