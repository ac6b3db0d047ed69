#include "app/CallDialog.h"

#include "settings/Ax25Call.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QVBoxLayout>

CallDialog::CallDialog(const QStringList& recent, const QStringList& radioPorts, QWidget* parent)
    : QDialog(parent), recentLines(recent)
{
    setWindowTitle(tr("Connect to a station"));
    callCombo = new QComboBox(this);
    callCombo->setObjectName(QStringLiteral("callCombo"));
    callCombo->setEditable(true);
    callCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& line : recent)
        callCombo->addItem(line);
    callCombo->setCurrentIndex(-1);
    callCombo->setEditText(QString());
    viaLine = new QLineEdit(this);
    viaLine->setObjectName(QStringLiteral("viaEdit"));
    viaLine->setPlaceholderText(tr("none, or up to 7 calls: G4DIG, G4DIG-2"));
    portCombo = new QComboBox(this);
    portCombo->setObjectName(QStringLiteral("portCombo"));
    setRadioPorts(radioPorts);
    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("problemLabel"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #c00000"));
    problem->hide();

    unprotoCheck = new QCheckBox(tr("&Unproto: no connection, each line a UI frame to this "
                                    "destination"),
                                 this);
    unprotoCheck->setObjectName(QStringLiteral("unprotoCheck"));
    monitorOnlyCheck =
        new QCheckBox(tr("&Monitor only: be on the channel, call no one"), this);
    monitorOnlyCheck->setObjectName(QStringLiteral("monitorOnlyCheck"));
    callLabel = new QLabel(tr("&Station's call:"), this);
    callLabel->setBuddy(callCombo);

    auto* form = new QFormLayout;
    form->addRow(monitorOnlyCheck);
    form->addRow(unprotoCheck);
    form->addRow(callLabel, callCombo);
    form->addRow(tr("&Via digipeaters:"), viaLine);
    form->addRow(tr("Radio &port:"), portCombo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CallDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tab goes down the form as it is shown, not in the order it was made.
    setTabOrder(monitorOnlyCheck, unprotoCheck);
    setTabOrder(unprotoCheck, callCombo);
    setTabOrder(callCombo, viaLine);
    setTabOrder(viaLine, portCombo);
    setTabOrder(portCombo, buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    connect(callCombo, QOverload<int>::of(&QComboBox::activated), this, &CallDialog::recentChosen);
    connect(unprotoCheck, &QCheckBox::toggled, this, &CallDialog::unprotoToggled);
    connect(monitorOnlyCheck, &QCheckBox::toggled, this, &CallDialog::monitorOnlyToggled);
    // An editable combo box keeps the Return it completes a call with from
    // the dialog: the call goes with that one Return, once the combo box
    // has taken the completion.
    connect(callCombo->lineEdit(), &QLineEdit::returnPressed, this, &CallDialog::tryAccept,
            Qt::QueuedConnection);
    callCombo->installEventFilter(this);
    callCombo->lineEdit()->installEventFilter(this);
    // A message is about what was typed: it goes when that changes.
    connect(callCombo, &QComboBox::editTextChanged, problem, &QWidget::hide);
    connect(viaLine, &QLineEdit::textChanged, problem, &QWidget::hide);
    connect(portCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), problem,
            &QWidget::hide);
    // A screen reader reads a label and a value; an empty field is said to
    // be empty, with what it takes, from the first visit on.
    describeWhenEmpty(viaLine, viaLine,
                      tr("None, or up to 7 calls: G4DIG, G4DIG-2. Each repeats the frames in turn."));
    describeWhenEmpty(callCombo->lineEdit(), callCombo,
                      tr("The call of the station, such as G4ABC-7; Down offers the ones called "
                         "before."));
    callCombo->setFocus(Qt::OtherFocusReason);
    setMinimumWidth(420);
}

void CallDialog::describeWhenEmpty(QLineEdit* field, QWidget* described, const QString& hint)
{
    const auto describe = [field, described, hint] {
        const QString text = field->text().isEmpty() ? tr("Empty. %1").arg(hint) : hint;
        described->setAccessibleDescription(text);
        if (described != field)
            field->setAccessibleDescription(text);
    };
    describe();
    connect(field, &QLineEdit::textChanged, described, describe);
}

bool CallDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return takes what the field shows. A field wholly selected (as it is
    // when reached with Tab or its key) is no completion in progress, but
    // the line edit would complete it all the same, to the first of the
    // recent calls, when the text was put there by the dialog (CQ for
    // unproto).
    if ((watched == callCombo || watched == callCombo->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QLineEdit* field = callCombo->lineEdit();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field->hasSelectedText() &&
            field->selectedText() == field->text())
            field->deselect();
    }
    return QDialog::eventFilter(watched, event);
}

void CallDialog::setRadioPorts(const QStringList& radioPorts)
{
    const int chosenPort = qMax(0, portCombo->currentIndex());
    portCombo->clear();
    const QStringList ports = radioPorts.isEmpty() ? QStringList{tr("Port 1")} : radioPorts;
    for (int i = 0; i < ports.size(); ++i)
        portCombo->addItem(QStringLiteral("%1: %2").arg(i + 1).arg(ports[i]));
    portCombo->setCurrentIndex(qMin(chosenPort, portCombo->count() - 1));
}

QString CallDialog::recentText(const Ax25Session::Station& station)
{
    QString text = QString::fromUtf8(station.call);
    if (!station.via.isEmpty()) {
        QStringList via;
        for (const QByteArray& digi : station.via)
            via << QString::fromUtf8(digi);
        text += QStringLiteral(" via ") + via.join(QLatin1Char(','));
    }
    return text + QStringLiteral(" on port %1").arg(station.radioPort + 1);
}

Ax25Session::Station CallDialog::fromRecent(const QString& text)
{
    static const QRegularExpression line(QStringLiteral("^(\\S+)(?: via (\\S+))? on port (\\d+)$"));
    const QRegularExpressionMatch m = line.match(text.trimmed());
    Ax25Session::Station station;
    if (!m.hasMatch())
        return station;
    QString problem;
    const QList<QByteArray> via = parseVia(m.captured(2), &problem);
    const QByteArray call = Ax25Call::normalised(m.captured(1).toUtf8());
    const int port = m.captured(3).toInt();
    if (!Ax25Call::valid(call) || !problem.isEmpty() || port < 1 || port > 32)
        return station;
    station.call = call;
    station.via = via;
    station.radioPort = port - 1;
    return station;
}

QList<QByteArray> CallDialog::parseVia(const QString& text, QString* problem)
{
    QList<QByteArray> via;
    const QStringList parts =
        text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QByteArray call = Ax25Call::normalised(part.toUtf8());
        const QString wrong = Ax25Call::problem(call);
        if (!wrong.isEmpty()) {
            *problem = tr("Digipeater: %1").arg(wrong);
            return {};
        }
        via << call;
    }
    if (via.size() > Ax25Session::MaxDigipeaters) {
        *problem = tr("At most %1 digipeaters can be named.").arg(Ax25Session::MaxDigipeaters);
        return {};
    }
    problem->clear();
    return via;
}

bool CallDialog::unproto() const
{
    return unprotoCheck->isChecked();
}

bool CallDialog::monitorOnly() const
{
    return monitorOnlyCheck->isChecked();
}

void CallDialog::offerCall(const QString& call, int radioPort)
{
    monitorOnlyCheck->setChecked(false);
    unprotoCheck->setChecked(false);
    callCombo->setCurrentIndex(-1);
    fill({call.toUtf8(), {}, radioPort});
}

void CallDialog::monitorOnlyToggled(bool on)
{
    // Nothing to call or address: only the port is asked.
    unprotoCheck->setEnabled(!on);
    callCombo->setEnabled(!on);
    viaLine->setEnabled(!on);
    if (on)
        setWindowTitle(tr("Monitor only: on the channel"));
    else
        setWindowTitle(unprotoCheck->isChecked() ? tr("Unproto: UI frames to a destination")
                                                 : tr("Connect to a station"));
}

void CallDialog::unprotoToggled(bool on)
{
    setWindowTitle(on ? tr("Unproto: UI frames to a destination") : tr("Connect to a station"));
    callLabel->setText(on ? tr("&Destination:") : tr("&Station's call:"));
    if (on) {
        Ax25Session::Station station = fromRecent(unprotoLine);
        if (station.call.isEmpty())
            station = {"CQ", {}, qMax(0, portCombo->currentIndex())};
        // The field shows no recent line any more: Return must not bring
        // back the one the operator went down to.
        callCombo->setCurrentIndex(-1);
        fill(station);
    }
}

void CallDialog::recentChosen(int index)
{
    if (index < 0 || index >= recentLines.size())
        return;
    const Ax25Session::Station station = fromRecent(recentLines[index]);
    if (station.call.isEmpty())
        return;
    fill(station);
}

void CallDialog::fill(const Ax25Session::Station& station)
{
    callCombo->setEditText(QString::fromUtf8(station.call));
    QStringList via;
    for (const QByteArray& digi : station.via)
        via << QString::fromUtf8(digi);
    viaLine->setText(via.join(QStringLiteral(", ")));
    if (station.radioPort < portCombo->count())
        portCombo->setCurrentIndex(station.radioPort);
}

void CallDialog::tryAccept()
{
    if (result() == QDialog::Accepted && !isVisible())
        return; // a Return queued behind the one that accepted it
    if (monitorOnly()) {
        chosen = {};
        chosen.radioPort = qMax(0, portCombo->currentIndex());
        accept();
        return;
    }
    // A recent line typed or left whole is taken as it stands.
    const QString typed = callCombo->currentText().trimmed();
    Ax25Session::Station station = fromRecent(typed);
    QString wrong;
    if (station.call.isEmpty()) {
        station.call = Ax25Call::normalised(typed.toUtf8());
        wrong = Ax25Call::problem(station.call);
        if (wrong.isEmpty())
            station.via = parseVia(viaLine->text(), &wrong);
        station.radioPort = qMax(0, portCombo->currentIndex());
    }
    if (!wrong.isEmpty()) {
        problem->setText(wrong);
        problem->show();
        return;
    }
    chosen = station;
    accept();
}
