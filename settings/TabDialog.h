#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TabDialog;
}

class GeneralTab;
class SettingsStore;

// The modal dialog that edits one host entry of the host table. Accepting
// it writes the entry's name, host name, port, user and password back,
// with its kind and the fields of that kind (for a KISS TNC also its
// connected-mode settings), lets the main window retitle the entry's menu
// items and saves all settings; cancelling it changes nothing.
class TabDialog : public QDialog {
    Q_OBJECT

public:
    using RenameMenus = std::function<void(int index, const QString& name)>;

    TabDialog(SettingsStore& store, int editedHost, RenameMenus renameMenus,
              QWidget* parent = nullptr);
    ~TabDialog() override;

    // The kind changed and the form with it: what the form shows now, to be
    // said. Unset: nothing is told.
    std::function<void(const QString& description)> formChanged;

private slots:
    // OK: the entry is checked, stored and saved.
    void saveEntry();

private:
    const std::unique_ptr<Ui::TabDialog> ui;

    SettingsStore& store;
    int EditedHost;
    RenameMenus renameMenus;
    GeneralTab* page;
};
