#pragma once

#include <QCoreApplication>

class QWidget;

// "About Morvane...": the version, what the program is for, its licence and
// the Qt it was built with and runs on.
class AboutBox {
    Q_DECLARE_TR_FUNCTIONS(AboutBox)

public:
    static void show(QWidget* parent);
};
