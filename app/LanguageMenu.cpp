#include "app/LanguageMenu.h"

#include "settings/LanguageChoice.h"

#include <QActionGroup>
#include <QMenu>

LanguageMenu::LanguageMenu(QMenu* setupMenu, std::function<void(const QString&)> confirmed,
                           QObject* parent)
    : QObject(parent), confirm(std::move(confirmed))
{
    QMenu* menu = setupMenu->addMenu(tr("Lan&guage"));
    menu->setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(menu);
    const QString stored = LanguageChoice::stored();
    QList<std::pair<QString, QString>> choices{{LanguageChoice::desktop(), tr("Follow the Desktop")}};
    // A language is named in its own words: whoever reads the menu in a
    // language they do not know still finds their own.
    for (const QString& code : LanguageChoice::known())
        choices.append({code, LanguageChoice::nativeName(code)});
    for (const auto& [code, text] : choices) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("language-") +
                              (code.isEmpty() ? QStringLiteral("desktop") : code));
        action->setCheckable(true);
        action->setChecked(code == stored);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, code = code, text = text] {
            LanguageChoice::store(code);
            if (confirm)
                confirm(tr("Language: %1. Morvane shows it from its next start.").arg(text));
        });
    }
}
