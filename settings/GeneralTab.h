#pragma once

#include "settings/HostParams.h"

#include <QWidget>
#include <memory>

namespace Ui {
class GeneralTab;
}

// The one page of the host configuration dialog: the host name, port, user
// and password of one host entry, each under its label. The editors are
// filled from the entry when the page is built; reading them back is the
// dialog's work.
class GeneralTab : public QWidget {
    Q_OBJECT

public:
    explicit GeneralTab(const HostParams& host, QWidget* parent = nullptr);
    ~GeneralTab() override;

    // The page's form (GeneralTab.ui): hostNameEdit, portEdit, userEdit, passwordEdit.
    const std::unique_ptr<Ui::GeneralTab> ui;
};
