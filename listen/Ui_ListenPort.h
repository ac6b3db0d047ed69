#pragma once

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The ListenPort form: the listen port and the listen switch, the most
// inbound sessions held at once and the address to listen on, with a single
// Save button. Built on a fresh parentless dialog for every use of "&Listen".
class Ui_ListenPort {
public:
    void setupUi(QDialog* ListenPort);
    void retranslateUi(QDialog* ListenPort);

    QLineEdit* portNo = nullptr;
    QLabel* label = nullptr;
    QCheckBox* Enabled = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* maxSessionsLabel = nullptr;
    QSpinBox* maxSessions = nullptr;
    QLabel* addressLabel = nullptr;
    // Item 0: every address; item 1: this machine only.
    QComboBox* address = nullptr;
};
