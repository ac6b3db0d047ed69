#include "app/Morvane.h"
#include "settings/KeychainCredentialStore.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    KeychainCredentialStore credentials;
    Morvane window(&credentials);
    window.show();
    return application.exec();
}
