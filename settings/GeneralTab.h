#pragma once

#include "settings/HostParams.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

namespace Ui {
class GeneralTab;
}

// The one page of the host configuration dialog: the host name, port, user
// and password of one host entry, each under its label, and the character
// set its text is read in when it is not UTF-8, and whether a session on it
// connects again by itself. The editors are filled from
// the entry when the page is built; reading them back is the dialog's work.
class GeneralTab : public QWidget {
    Q_OBJECT

public:
    // `charset` and `reconnect`: the entry's SettingsStore::HostCharset and
    // SettingsStore::HostReconnect.
    GeneralTab(const HostParams& host, const QByteArray& charset, bool reconnect,
               QWidget* parent = nullptr);
    ~GeneralTab() override;

    // The character set chosen, one of SettingsStore's Charset names.
    QByteArray charset() const;
    bool reconnect() const;
    // An AGWPE server rather than a node, and its PACLEN. The page shows
    // what applies to the kind chosen: the user is "My call", PACLEN only
    // for AGWPE.
    void setAgw(bool agw, int paclen);
    bool agw() const;
    int paclen() const;

    // The page's form (GeneralTab.ui): hostNameEdit, portEdit, userEdit,
    // passwordEdit, charsetCombo, reconnectCheck, kindCombo, paclenSpin.
    const std::unique_ptr<Ui::GeneralTab> ui;

private:
    void showKind();
};
