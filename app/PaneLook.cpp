#include "app/PaneLook.h"

#include "app/SessionView.h"
#include "settings/PaneFont.h"
#include "settings/SettingsStore.h"
#include "stream/PaneAppender.h"
#include "stream/PaneWriter.h"

#include <QActionGroup>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>

namespace {

constexpr int MenuBarHeight = 35;
constexpr int PaneTop = 38; // the monitor pane starts under the menu bar

// On a spin box whose out-of-range text becomes the nearest end of its range
// (CorrectToNearestValue): Return takes the text so corrected. QInputDialog's
// own spin box would put back the value it opened on instead.
class NearestOnReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* box = qobject_cast<QAbstractSpinBox*>(watched);
            if (box && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                !box->hasAcceptableInput())
                box->interpretText();
        }
        return false;
    }
};

} // namespace

PaneLook::PaneLook(SettingsStore& settings, QWidget* window, Views views, CurrentView currentView,
                   std::function<void(const QString&)> confirm)
    : QObject(window), settings(settings), window(window), views(std::move(views)),
      currentView(std::move(currentView)), confirm(std::move(confirm))
{
}

void PaneLook::setBars(QTabBar* tabs, QStatusBar* status)
{
    tabBar = tabs;
    statusBar = status;
}

void PaneLook::lay(const QRect& rect)
{
    int top = PaneTop;
    if (tabBar && !tabBar->isHidden()) {
        const int height = tabBar->sizeHint().height();
        tabBar->setGeometry(0, MenuBarHeight, rect.width(), height);
        top += height;
    }
    // The input line stays above the status bar, which always says where the
    // current tab stands.
    QRect area = rect;
    if (statusBar)
        area.setHeight(rect.height() - statusBar->sizeHint().height());
    // The views start just above the monitor pane and end at the window's
    // bottom (or the status bar's top while it shows something).
    const int viewTop = top - (PaneTop - MenuBarHeight);
    for (SessionView* view : views()) {
        view->setGeometry(0, viewTop, rect.width(), qMax(0, area.height() - viewTop));
        view->LayoutPanes(area, top);
    }
}

void PaneLook::addColoursMenu(QMenu* setupMenu)
{
    QMenu* menu = setupMenu->addMenu(tr("Pane C&olours"));
    menu->setObjectName(QStringLiteral("paneColoursMenu"));
    auto* group = new QActionGroup(window);
    const PaneWriter::Scheme stored = PaneWriter::schemeNamed(SettingsStore::readPaneColours());
    const std::pair<PaneWriter::Scheme, QString> choices[] = {
        {PaneWriter::Scheme::Desktop, tr("Follow the Desktop")},
        {PaneWriter::Scheme::Light, tr("Light")},
        {PaneWriter::Scheme::Dark, tr("Dark")},
    };
    for (const auto& [scheme, text] : choices) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("paneColours-") + PaneWriter::schemeName(scheme));
        action->setCheckable(true);
        action->setChecked(scheme == stored);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, scheme = scheme, text = text] {
            settings.PaneColours = PaneWriter::schemeName(scheme);
            settings.SaveSettings();
            confirm(tr("Pane Colours: %1").arg(text));
            // Inbound windows opened from now on read the setting themselves.
            for (SessionView* view : views()) {
                PaneWriter::setScheme(view->monitorPane(), scheme);
                PaneWriter::setScheme(view->terminalPane(), scheme);
            }
        });
    }
}

void PaneLook::chooseFont()
{
    const QFont current = currentView()->monitorPane()->font();
    // Named for what it sets: a screen reader reads the dialog by this.
    QFontDialog dialog(window);
    dialog.setObjectName(QStringLiteral("paneFontDialog"));
    dialog.setOptions(QFontDialog::MonospacedFonts);
    dialog.setCurrentFont(PaneFont::forDialog(current));
    dialog.setWindowTitle(tr("Font of the Panes and the Input Line"));
    dialog.setAccessibleName(dialog.windowTitle());
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QFont chosen = dialog.selectedFont();
    // OK on the font the dialog opened on keeps the font as it is, stored
    // family and all.
    if (!ok || PaneFont::showsSame(chosen, current))
        return;
    // The panes take the font as stored, as the next start gives it.
    PaneFont::store(settings, chosen);
    const QFont font = PaneFont::fromSettings(PaneFont::toSettings(chosen));
    for (SessionView* view : views())
        view->setPaneFont(font);
}

void PaneLook::askScrollback()
{
    const QLocale locale;
    QInputDialog dialog(window);
    dialog.setWindowTitle(tr("Scrollback"));
    dialog.setLabelText(
        tr("Lines each pane keeps, %1 to %2 (fewer for a machine with "
           "little memory):")
            .arg(locale.toString(Scrollback::MinLines), locale.toString(Scrollback::MaxLines)));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(Scrollback::MinLines, Scrollback::MaxLines);
    dialog.setIntStep(10000);
    dialog.setIntValue(settings.ScrollbackLines);
    // A number typed beyond the range becomes its nearest end, not the
    // value the dialog opened on.
    if (auto* box = dialog.findChild<QSpinBox*>()) {
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        box->installEventFilter(new NearestOnReturn(box));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int lines = dialog.intValue();
    if (lines == settings.ScrollbackLines)
        return;
    settings.ScrollbackLines = lines;
    settings.SaveSettings();
    PaneAppender::setMaxLines(lines);
}
