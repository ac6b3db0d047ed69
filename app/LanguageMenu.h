#pragma once

#include <QObject>
#include <functional>

class QMenu;

// Setup's "Language" submenu: follow the desktop's language, English, or one
// Morvane is translated into, each by its own name ("Deutsch"). The choice is
// the profile's, and shows from the next start: the window's texts are made
// as it is built.
class LanguageMenu : public QObject {
    Q_OBJECT

public:
    // `confirm` tells the operator that the choice was taken.
    LanguageMenu(QMenu* setupMenu, std::function<void(const QString&)> confirm,
                 QObject* parent = nullptr);

private:
    std::function<void(const QString&)> confirm;
};
