#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QStatusBar;
class QTabBar;
class QWidget;
class SessionView;
class SettingsStore;

// How the tabs' panes look and lie in the main window: their places under
// the menu bar and the tab bar and above the status bar, their font, their
// colours and the lines they keep.
class PaneLook : public QObject {
    Q_OBJECT

public:
    // The views of the tabs, in their order, and the one shown (null: none).
    using Views = std::function<std::vector<SessionView*>()>;
    using CurrentView = std::function<SessionView*()>;
    // `window` holds the views and the bars, and the dialogs open over it.
    // `confirm` tells the operator that a choice was done. Nothing is owned.
    PaneLook(SettingsStore& settings, QWidget* window, Views views, CurrentView currentView,
             std::function<void(const QString&)> confirm);

    // The bars the views make room for; either may be null.
    void setBars(QTabBar* tabBar, QStatusBar* statusBar);
    // Places the tab bar and the views for a window of `rect`'s size.
    void lay(const QRect& rect);
    // "Setup Fonts...": the font of the panes and the input lines.
    void chooseFont();
    // Setup > Scrollback: the lines every pane keeps.
    void askScrollback();
    // Setup's Pane Colours: the radio items of PaneWriter::Scheme, in `setupMenu`.
    void addColoursMenu(QMenu* setupMenu);

private:
    SettingsStore& settings;
    QWidget* window;
    Views views;
    CurrentView currentView;
    std::function<void(const QString&)> confirm;
    QTabBar* tabBar = nullptr;
    QStatusBar* statusBar = nullptr;
};
