#include "settings/TabDialog.h"

#include "settings/Ax25Call.h"
#include "settings/GeneralTab.h"
#include "settings/SettingsStore.h"
#include "settings/Utf8Cut.h"
#include "ui_GeneralTab.h"
#include "ui_TabDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

namespace {
// The stored host entry separates its fields with this character and has
// no way to escape it.
const QChar Separator = QLatin1Char('|');

constexpr int MaxPort = 65535;

// The TCP port typed: digits alone (white space around them aside), from 1
// to 65535. Anything else (a letter for a digit, a sign, a "|") is no port.
std::optional<int> portNumber(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > MaxPort)
        return std::nullopt;
    return port;
}

// The kind box tells, besides the kind, the fields the form shows for it;
// returns what it tells.
QString describeKind(GeneralTab* page)
{
    QComboBox* box = page->ui->kindCombo;
    QString kind = box->currentText();
    const int aside = kind.indexOf(QLatin1String(" ("));
    if (aside > 0)
        kind.truncate(aside);
    QStringList shown;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        if (field && field != box && field->isVisibleTo(page) && !field->accessibleName().isEmpty())
            shown.append(field->accessibleName());
    }
    const QString description = QCoreApplication::translate("TabDialog", "%1. %2 fields shown: %3.")
                                    .arg(box->currentText(), kind, shown.join(QLatin1String(", ")));
    box->setAccessibleDescription(description);
    return description;
}
} // namespace

TabDialog::TabDialog(SettingsStore& store, int editedHost, RenameMenus renameMenus, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TabDialog>()), store(store),
      EditedHost(qBound(0, editedHost, HostLimits::HostCount - 1)),
      renameMenus(std::move(renameMenus))
{
    ui->setupUi(this);
    page = new GeneralTab(store.Hosts[EditedHost].params, store.Hosts[EditedHost].charset,
                          store.Hosts[EditedHost].reconnect);
    page->setKind(store.Hosts[size_t(EditedHost)].kind, store.Hosts[size_t(EditedHost)].paclen);
    page->setKissTnc(store.Hosts[size_t(EditedHost)].kiss);
    page->setLinkSetup(store.Hosts[size_t(EditedHost)].link);
    // A KISS entry's page is taller than a small screen (a Pi's 800 x 480
    // display): it scrolls rather than pushing the buttons off the screen.
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // As big as the page where the screen has room: a scroll area alone
    // asks for little.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize want = page->sizeHint() + QSize(scroll->verticalScrollBar()->sizeHint().width(), 0);
    scroll->setMinimumSize(qMin(want.width(), room.width() * 9 / 10),
                           qMin(want.height(), room.height() * 7 / 10));
    // The form stands in the dialog itself: a tab bar of one tab would be a
    // stop that leads nowhere, and a screen reader names its page a
    // "layered pane".
    ui->dialogLayout->insertWidget(0, scroll);
    page->ui->entryNameEdit->setText(store.Hosts[size_t(EditedHost)].label);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &TabDialog::saveEntry);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The form changes with the kind; the kind box says which fields it shows
    // now, and the change is told: a screen reader does not read a changed
    // description by itself.
    connect(page->ui->kindCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] {
                const QString description = describeKind(page);
                if (formChanged)
                    formChanged(description);
            });
    describeKind(page);
    // Typing starts where the entry's address is typed; the optional name
    // and the kind are above it.
    if (page->kiss() && page->serialChosen())
        page->ui->deviceCombo->setFocus(Qt::OtherFocusReason);
    else
        page->ui->hostNameEdit->setFocus(Qt::OtherFocusReason);
}

TabDialog::~TabDialog() = default;

void TabDialog::saveEntry()
{
    const SettingsStore::HostKind kind = page->kind();
    const bool kiss = kind == SettingsStore::HostKind::Kiss;
    const bool ax25 = kiss || kind == SettingsStore::HostKind::Agw;
    const SettingsStore::KissTnc tnc = page->kissTnc();
    // A TNC on a serial port has no address: the entry is named by its device.
    const bool serial = kiss && page->serialChosen();
    const QString name = serial ? tnc.device : page->ui->hostNameEdit->text();
    const QString user = page->ui->userEdit->text();
    // A KISS TNC asks for no password.
    const QString password = kiss ? QString() : page->ui->passwordEdit->text();

    if (serial && tnc.device.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Please choose or type the serial device the TNC is on, "
                                "such as /dev/ttyUSB0 or /dev/rfcomm0."));
        return;
    }
    // A "|" would end the field when the entry is read back and shift every
    // later field, so it is refused before anything is written.
    if (name.contains(Separator) || user.contains(Separator)) {
        QMessageBox::warning(this, windowTitle(),
                             serial ? tr("The serial device and the call cannot contain \"|\". "
                                         "Please remove it.")
                                    : tr("The host name and the user cannot contain \"|\". "
                                         "Please remove it."));
        return;
    }
    // One rule for every field of an entry, the name's too, though it is
    // stored apart: no "|".
    const QString label = page->ui->entryNameEdit->text().trimmed();
    if (label.contains(Separator)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The name cannot contain \"|\". Please remove it."));
        page->ui->entryNameEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Never quote the password in a message.
    if (password.contains(Separator) && !store.credentialStoreAvailable()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("A password containing \"|\" can only be kept in a keychain, "
                                "and no keychain is available. Please choose a password "
                                "without \"|\"."));
        return;
    }

    // A serial TNC has no port; every other entry is reached at one.
    const std::optional<int> port = portNumber(page->ui->portEdit->text());
    if (!serial && !port) {
        const QString typed = page->ui->portEdit->text().trimmed();
        QMessageBox::warning(this, windowTitle(),
                             typed.isEmpty()
                                 ? tr("Please type the port, a number from 1 to %1.").arg(MaxPort)
                                 : tr("The port \"%1\" is not a number from 1 to %2. "
                                      "Please correct it.")
                                       .arg(typed, QString::number(MaxPort)));
        page->ui->portEdit->setFocus(Qt::OtherFocusReason);
        return;
    }

    // An AX.25 host (AGWPE or KISS) takes the user name as the operator's call.
    const QByteArray call = Ax25Call::normalised(user.toUtf8());
    if (ax25) {
        const QString wrong = Ax25Call::problem(call);
        if (!wrong.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), wrong);
            return;
        }
    }

    // The other calls a KISS host answers to go on the air as typed, so each
    // must be one; a repeat says nothing more.
    SettingsStore::LinkSetup link = page->linkSetup();
    link.alsoAnswer.removeDuplicates();
    if (kiss) {
        for (const QString& other : link.alsoAnswer) {
            const QString wrong = Ax25Call::problem(other.toUtf8());
            if (!wrong.isEmpty()) {
                QMessageBox::warning(this, windowTitle(),
                                     tr("Also answer: %1 Please correct it.").arg(wrong));
                page->ui->alsoAnswerEdit->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (link.alsoAnswer.size() > SettingsStore::MaxAlsoAnswer) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("Also answer takes at most %1 calls, and %2 are typed. "
                                    "Please remove some.")
                                     .arg(SettingsStore::MaxAlsoAnswer)
                                     .arg(link.alsoAnswer.size()));
            page->ui->alsoAnswerEdit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    HostParams& host = store.Hosts[EditedHost].params;
    host.HostName = Utf8Cut(name.toUtf8(), HostLimits::HostName);
    // A serial TNC's entry keeps the port it had (none is shown for it).
    if (port)
        host.Port = *port;
    host.User = ax25 ? call : Utf8Cut(user.toUtf8(), HostLimits::User);
    host.Password = Utf8Cut(password.toUtf8(), HostLimits::Password);
    store.Hosts[size_t(EditedHost)].label = label.left(HostLimits::EntryName);
    store.Hosts[EditedHost].charset = page->charset();
    store.Hosts[EditedHost].reconnect = page->reconnect();
    const bool becameAx25 = ax25 && !store.isAx25(EditedHost);
    store.Hosts[size_t(EditedHost)].kind = kind;
    store.Hosts[size_t(EditedHost)].paclen = page->paclen();
    if (kiss) {
        store.Hosts[size_t(EditedHost)].kiss = tnc;
        store.Hosts[size_t(EditedHost)].link = link;
    }
    // A node's monitor ports mean nothing to an AX.25 host; its first radio
    // port is watched, and the node's colour codes are off on the air until
    // the operator turns them on.
    if (becameAx25)
        host.MonitorField = "1 1 1 0 0 0";

    if (renameMenus)
        renameMenus(EditedHost, QString::fromUtf8(host.HostName));
    store.SaveSettings();
    accept();
}
