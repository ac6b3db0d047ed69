#pragma once

#include "settings/SettingsStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;

// Setup's "Beacon..." for an AGWPE host: the beacon's text, destination,
// digipeaters, radio port and interval, checked before it closes, and when
// the next one goes out.
class BeaconDialog : public QDialog {
    Q_OBJECT

public:
    // `nextBeacon`: what the dialog says of the next one.
    BeaconDialog(const SettingsStore::Beacon& beacon, const QString& hostName,
                 const QString& nextBeacon, QWidget* parent = nullptr);

    SettingsStore::Beacon beacon() const { return chosen; }
    // What is wrong with `beacon`, for the operator; empty when nothing is.
    static QString problemWith(const SettingsStore::Beacon& beacon);

    QLineEdit* textEdit() const { return text; }
    QLineEdit* toEdit() const { return to; }
    QLineEdit* viaEdit() const { return via; }
    QSpinBox* minutesBox() const { return minutes; }
    QLabel* problemLabel() const { return problem; }

private:
    void tryAccept();
    SettingsStore::Beacon fromFields() const;

    QLineEdit* text;
    QLineEdit* to;
    QLineEdit* via;
    QSpinBox* port;
    QSpinBox* minutes;
    QLabel* problem;
    SettingsStore::Beacon chosen;
};
