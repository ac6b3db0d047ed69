#include "app/Morvane.h"
#include "settings/KeychainCredentialStore.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Ties the window to its desktop entry and icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantorel.Morvane"));
    KeychainCredentialStore credentials;
    Morvane window(&credentials);
    window.show();
    return application.exec();
}
