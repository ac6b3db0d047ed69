#include "settings/TabDialog.h"

#include "settings/DecimalReader.h"
#include "settings/GeneralTab.h"
#include "settings/SettingsStore.h"
#include "settings/Utf8Cut.h"
#include "ui_GeneralTab.h"
#include "ui_TabDialog.h"

#include <QMessageBox>

namespace {
// The stored host entry separates its fields with this character and has
// no way to escape it.
const QChar Separator = QLatin1Char('|');
} // namespace

TabDialog::TabDialog(SettingsStore& store, int editedHost, RenameMenus renameMenus, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TabDialog>()), store(store),
      EditedHost(qBound(0, editedHost, HostLimits::HostCount - 1)),
      renameMenus(std::move(renameMenus))
{
    ui->setupUi(this);
    page = new GeneralTab(store.HostTable[EditedHost], store.HostCharset[EditedHost],
                          store.HostReconnect[EditedHost]);
    ui->tabWidget->addTab(page, tr("General"));
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &TabDialog::saveEntry);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Typing starts in the first field, not on the tab bar.
    page->ui->hostNameEdit->setFocus(Qt::OtherFocusReason);
}

TabDialog::~TabDialog() = default;

void TabDialog::saveEntry()
{
    const QString name = page->ui->hostNameEdit->text();
    const QString user = page->ui->userEdit->text();
    const QString password = page->ui->passwordEdit->text();

    // A "|" would end the field when the entry is read back and shift every
    // later field, so it is refused before anything is written.
    if (name.contains(Separator) || user.contains(Separator)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The host name and the user cannot contain \"|\". "
                                "Please remove it."));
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

    HostParams& host = store.HostTable[EditedHost];
    host.HostName = Utf8Cut(name.toUtf8(), HostLimits::HostName);
    host.Port = DecimalReader::leadingInt(page->ui->portEdit->text().toUtf8(),
                                          DecimalReader::OutOfRange::Clamp);
    host.User = Utf8Cut(user.toUtf8(), HostLimits::User);
    host.Password = Utf8Cut(password.toUtf8(), HostLimits::Password);
    store.HostCharset[EditedHost] = page->charset();
    store.HostReconnect[EditedHost] = page->reconnect();

    if (renameMenus)
        renameMenus(EditedHost, QString::fromUtf8(host.HostName));
    store.SaveSettings();
    accept();
}
