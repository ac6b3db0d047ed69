#pragma once

#include "settings/HostParams.h"
#include "settings/MacroTable.h"

#include <QDateTime>
#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class SettingsStore;

// "Macros...": edits the function keys' macros, the program-wide ones and
// each host entry's, with a preview of what a macro sends now. Works on
// copies; OK puts them into the settings and saves them.
class MacroDialog : public QDialog {
    Q_OBJECT
public:
    // `host` is the host entry shown first (-1: the program-wide macros).
    MacroDialog(SettingsStore& settings, int host, QWidget* parent = nullptr);

    // The time the preview's fields show; tests fix it.
    void setClock(std::function<QDateTime()> clock);
    // The preview of the macro being edited, as it would be sent.
    QString previewText() const;

    // -1 for the program-wide macros, else a host entry.
    void showTable(int host);
    void showSlot(int slot);

    void accept() override;

private:
    MacroTable& table();
    void loadSlot();
    void storeSlot();
    void updatePreview();
    void updateList();
    QString callOfShownHost() const;

    SettingsStore& settings;
    MacroTable defaults;
    std::array<MacroTable, HostLimits::HostCount> hosts;
    int shownHost = -1;
    int shownSlot = 0;
    bool loading = false;
    std::function<QDateTime()> clock;

    QComboBox* tableChoice;
    QListWidget* keyList;
    QLineEdit* nameEdit;
    QPlainTextEdit* textEdit;
    QLabel* fallbackNote;
    QPlainTextEdit* preview;
};
