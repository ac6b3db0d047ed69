#include "app/MacroDialog.h"

#include "session/MacroText.h"
#include "settings/HostCaption.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MacroDialog::MacroDialog(SettingsStore& settings, int host, QWidget* parent)
    : QDialog(parent), settings(settings), defaults(settings.DefaultMacros),
      clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("macroDialog"));
    setWindowTitle(tr("Macros"));
    for (int i = 0; i < HostLimits::HostCount; ++i)
        hosts[size_t(i)] = settings.Hosts[size_t(i)].macros;

    tableChoice = new QComboBox(this);
    tableChoice->setObjectName(QStringLiteral("macroTable"));
    tableChoice->addItem(tr("Every host (program-wide)"), -1);
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        const HostParams& entry = settings.Hosts[size_t(i)].params;
        if (!entry.isFree())
            tableChoice->addItem(HostCaption::numbered(settings, i), i);
    }
    keyList = new QListWidget(this);
    keyList->setObjectName(QStringLiteral("macroKeys"));
    for (int slot = 0; slot < MacroTable::Count; ++slot)
        keyList->addItem(MacroTable::keyText(slot));
    keyList->setMinimumWidth(200);

    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("macroName"));
    nameEdit->setMaxLength(MacroTable::NameLimit);
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("macroText"));
    textEdit->setTabChangesFocus(true);
    auto* fields = new QLabel(
        tr("Fields: %call (your call), %time and %date (local), %utctime and %utcdate (UTC), "
           "%file (asks for a file and sends it by YAPP), %% (a %). A macro never sends the "
           "password."),
        this);
    fields->setWordWrap(true);
    fallbackNote = new QLabel(this);
    fallbackNote->setObjectName(QStringLiteral("macroFallback"));
    fallbackNote->setWordWrap(true);
    preview = new QPlainTextEdit(this);
    preview->setObjectName(QStringLiteral("macroPreview"));
    preview->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), nameEdit);
    form->addRow(tr("&Text:"), textEdit);
    form->addRow(QString(), fields);
    form->addRow(QString(), fallbackNote);
    form->addRow(tr("Preview:"), preview);

    auto* top = new QFormLayout;
    top->addRow(tr("&Macros of:"), tableChoice);
    auto* middle = new QHBoxLayout;
    middle->addWidget(keyList);
    middle->addLayout(form, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);
    resize(760, 520);

    connect(tableChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { showTable(tableChoice->itemData(index).toInt()); });
    connect(keyList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showSlot(row);
    });
    connect(nameEdit, &QLineEdit::textChanged, this, [this] {
        storeSlot();
        updateList();
    });
    connect(textEdit, &QPlainTextEdit::textChanged, this, [this] {
        storeSlot();
        updateList();
        updatePreview();
    });

    const int start = tableChoice->findData(host);
    tableChoice->setCurrentIndex(start >= 0 ? start : 0);
    showTable(tableChoice->currentData().toInt());
    keyList->setCurrentRow(0);
}

void MacroDialog::setClock(std::function<QDateTime()> c)
{
    clock = std::move(c);
    updatePreview();
}

MacroTable& MacroDialog::table()
{
    return shownHost < 0 ? defaults : hosts[size_t(shownHost)];
}

void MacroDialog::showTable(int host)
{
    shownHost = host >= 0 && host < HostLimits::HostCount ? host : -1;
    const int index = tableChoice->findData(shownHost);
    if (index >= 0 && index != tableChoice->currentIndex())
        tableChoice->setCurrentIndex(index); // comes back here
    updateList();
    loadSlot();
}

void MacroDialog::showSlot(int slot)
{
    if (slot < 0 || slot >= MacroTable::Count)
        return;
    shownSlot = slot;
    if (keyList->currentRow() != slot)
        keyList->setCurrentRow(slot);
    loadSlot();
}

void MacroDialog::loadSlot()
{
    loading = true;
    const Macro& macro = table()[shownSlot];
    nameEdit->setText(macro.name);
    textEdit->setPlainText(macro.text);
    loading = false;
    updatePreview();
}

void MacroDialog::storeSlot()
{
    if (loading)
        return;
    Macro& macro = table()[shownSlot];
    macro.name = nameEdit->text().simplified();
    macro.text = textEdit->toPlainText().left(MacroTable::TextLimit);
}

void MacroDialog::updateList()
{
    for (int slot = 0; slot < MacroTable::Count; ++slot) {
        const Macro& macro = table()[slot];
        QString text = MacroTable::keyText(slot);
        if (!macro.isEmpty())
            text += QStringLiteral("   ") + (macro.name.isEmpty() ? tr("(no name)") : macro.name);
        else if (shownHost >= 0 && !defaults[slot].isEmpty())
            text += QStringLiteral("   (") + defaults[slot].name + QLatin1Char(')');
        keyList->item(slot)->setText(text);
    }
}

QString MacroDialog::callOfShownHost() const
{
    const int host = shownHost >= 0 ? shownHost : settings.CurrentHost;
    return QString::fromUtf8(
        settings.Hosts[size_t(qBound(0, host, HostLimits::HostCount - 1))].params.User);
}

void MacroDialog::updatePreview()
{
    const Macro& own = table()[shownSlot];
    // An empty key of a host sends the program-wide macro.
    const bool fallsBack = shownHost >= 0 && own.isEmpty() && !defaults[shownSlot].isEmpty();
    fallbackNote->setText(fallsBack ? tr("Empty here: this host sends the program-wide macro, "
                                         "shown below.")
                                    : QString());
    const QString text = fallsBack ? defaults[shownSlot].text : own.text;
    const QList<MacroText::Step> steps = MacroText::expand(text, {callOfShownHost(), clock()});
    preview->setPlainText(MacroText::preview(steps, tr("[a file is chosen and sent by YAPP]")));
}

QString MacroDialog::previewText() const
{
    return preview->toPlainText();
}

void MacroDialog::accept()
{
    settings.DefaultMacros = defaults;
    for (int i = 0; i < HostLimits::HostCount; ++i)
        settings.Hosts[size_t(i)].macros = hosts[size_t(i)];
    settings.SaveSettings();
    QDialog::accept();
}
