#pragma once

#include "settings/HostParams.h"
#include "settings/SettingsStore.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

namespace Ui {
class GeneralTab;
}

// The form of the host configuration dialog: the name and kind of one host entry,
// its host name, port, user and password, each under its label, the fields
// of its kind (PACLEN for an AX.25 host; for a KISS TNC the TCP address or
// the serial device and speed, the KISS port, the TNC parameters and how
// the program's own AX.25 connected mode runs), the
// character set its text is read in when it is not UTF-8, and whether a
// session on it connects again by itself. The editors are filled from the
// entry when the page is built; reading them back is the dialog's work.
class GeneralTab : public QWidget {
    Q_OBJECT

public:
    // `charset` and `reconnect`: the entry's HostEntry::charset and
    // HostEntry::reconnect.
    GeneralTab(const HostParams& host, const QByteArray& charset, bool reconnect,
               QWidget* parent = nullptr);
    ~GeneralTab() override;

    // The character set chosen, one of SettingsStore's Charset names.
    QByteArray charset() const;
    bool reconnect() const;
    // What the entry is, and the PACLEN of an AX.25 host. The page shows
    // what applies to the kind chosen: for an AX.25 host (AGWPE or KISS)
    // the user is "My call" and PACLEN is shown; for a KISS TNC, how it is
    // reached and its TNC parameters, and no password.
    void setKind(SettingsStore::HostKind kind, int paclen);
    SettingsStore::HostKind kind() const;
    bool agw() const { return kind() == SettingsStore::HostKind::Agw; }
    bool kiss() const { return kind() == SettingsStore::HostKind::Kiss; }
    int paclen() const;
    // The KISS fields, filled from and read back as the store holds them.
    // The device read back is empty while TCP is chosen; a TNC parameter
    // left empty is unset (not sent).
    void setKissTnc(const SettingsStore::KissTnc& tnc);
    SettingsStore::KissTnc kissTnc() const;
    // The connected-mode settings of a KISS host, filled from and read back
    // as the store holds them, except that the calls of "Also answer" are
    // read back as typed (split at commas and blanks, in upper case), valid
    // or not: the dialog refuses the invalid ones.
    void setLinkSetup(const SettingsStore::LinkSetup& link);
    SettingsStore::LinkSetup linkSetup() const;
    // The KISS TNC is on a serial port rather than at a TCP address.
    bool serialChosen() const;
    // Offers a serial device in the device list. The page lists the ports
    // present when it is built (QSerialPortInfo); the description, when
    // there is one, is shown beside the path, and the path is what is read
    // back when the item is chosen.
    void addSerialDevice(const QString& path, const QString& description);

    // The page's form (GeneralTab.ui): entryNameEdit (the operator's own
    // name for the entry, filled by the dialog), kindCombo, connectionCombo,
    // hostNameEdit, portEdit, deviceCombo, baudCombo, kissPortSpin,
    // userEdit, passwordEdit, paclenSpin, txDelayEdit, persistenceEdit,
    // slotTimeEdit, then in the group linkGroup ("Connected mode", KISS
    // only) version20Check, maxFrameSpin, retriesSpin, frackSpin, t3Spin,
    // alsoAnswerEdit, and last charsetCombo, reconnectCheck; each editor
    // but the check boxes has a label (its buddy) named after it.
    const std::unique_ptr<Ui::GeneralTab> ui;

private:
    void showKind();
};
