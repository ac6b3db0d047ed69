#pragma once

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The ListenPort form: the listen port and the listen switch, with a single
// Save button. Built on a fresh parentless dialog for every use of "&Listen".
class Ui_ListenPort {
public:
    void setupUi(QDialog* ListenPort);
    void retranslateUi(QDialog* ListenPort);

    QLineEdit* portNo = nullptr;
    QLabel* label = nullptr;
    QCheckBox* Enabled = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
