#include "settings/SettingsStore.h"

#include "settings/FontWeight.h"
#include "settings/ProfileSettings.h"
#include "settings/StoredValue.h"
#include "settings/Utf8Cut.h"
#include "stream/Scrollback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace {

const QString SplitKey = QStringLiteral("Split");
const QString ChatModeKey = QStringLiteral("ChatMode");
const QString BellsKey = QStringLiteral("Bells");
const QString KeepLogsKey = QStringLiteral("KeepLogs");
const QString NotifyCallsKey = QStringLiteral("NotifyCalls");
const QString SpeakNewTextKey = QStringLiteral("SpeakNewText");
const QString SpeakMonitorKey = QStringLiteral("SpeakMonitor");
const QString CurrentHostKey = QStringLiteral("CurrentHost");
const QString YAPPPathKey = QStringLiteral("YAPPPath");
const QString ListenPortKey = QStringLiteral("listenPort");
const QString ListenEnableKey = QStringLiteral("listenEnable");
const QString ListenMaxSessionsKey = QStringLiteral("listenMaxSessions");
const QString YappTimeoutKey = QStringLiteral("YAPPTimeout");
const QString YappMaxReceiveKey = QStringLiteral("YAPPMaxReceive");
const QString ScrollbackKey = QStringLiteral("ScrollbackLines");
const QString ListenAddressKey = QStringLiteral("listenAddress");
// The stored forms of ListenAddress; any other text is the default, Any.
const QString ListenAddressAny = QStringLiteral("any");
const QString ListenAddressLocalHost = QStringLiteral("localhost");
const QString FontFamilyKey = QStringLiteral("FontFamily");
const QString PointSizeKey = QStringLiteral("PointSize");
const QString WeightKey = QStringLiteral("Weight");
const QString ItalicKey = QStringLiteral("Italic");
const QString PaneColoursKey = QStringLiteral("PaneColours");
const QString MacroButtonsKey = QStringLiteral("MacroButtons");
const QString MacrosGroup = QStringLiteral("Macros");
const QString DefaultMacrosGroup = QStringLiteral("Default");
const QString TabsArray = QStringLiteral("Tabs");
const QString TabHostKey = QStringLiteral("Host");
const QString TabNameKey = QStringLiteral("Name");
const QString TabConnectedKey = QStringLiteral("Connected");
const QString TabUsedKey = QStringLiteral("Used");
const QString CurrentTabKey = QStringLiteral("CurrentTab");
const QString ConnectRestoredTabsKey = QStringLiteral("ConnectRestoredTabs");
const QString TerminalTimestampsKey = QStringLiteral("TerminalTimestamps");
const QString MonitorTimestampsKey = QStringLiteral("MonitorTimestamps");

constexpr char Separator = '|';

QString textValue(const QVariant& value)
{
    return StoredValue::text(value);
}

// A stored timestamp format: one of the three names, else "off".
QString timestampsValue(const QVariant& value)
{
    const QString text = textValue(value).trimmed().toLower();
    if (text == QLatin1String("minutes") || text == QLatin1String("seconds"))
        return text;
    return QStringLiteral("off");
}

// A missing key gives its default; a value that is not a number gives 0.
int intValue(const QSettings& settings, const QString& key, int defaultValue)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // QVariant's own conversion of text wraps numbers beyond int's range;
    // QString's refuses them, and a refused number gives 0 like any non-number.
    const int number =
        value.userType() == QMetaType::QString ? value.toString().toInt(&ok) : value.toInt(&ok);
    return ok ? number : 0;
}

bool switchValue(const QVariant& value)
{
    return StoredValue::isOn(value);
}

PaneFontSettings paneFontFrom(const QSettings& settings)
{
    PaneFontSettings font;
    font.weight = intValue(settings, WeightKey, font.weight);
    font.pointSize = intValue(settings, PointSizeKey, font.pointSize);
    const QVariant family = settings.value(FontFamilyKey);
    if (family.isValid())
        font.family = textValue(family);
    // A weight above the stored scale was written on the OpenType scale (by a
    // Qt 6 build that stored QFont's weight as it was); a hand-edited file
    // must not give an impossible font.
    if (font.weight > FontWeight::StoredMax && font.weight <= FontWeight::OpenTypeMax)
        font.weight = FontWeight::toStored(font.weight);
    font.weight = qBound(FontWeight::StoredMin, font.weight, FontWeight::StoredMax);
    font.italic = switchValue(settings.value(ItalicKey));
    if (font.pointSize <= 0)
        font.pointSize = PaneFontSettings().pointSize;
    return font;
}

QString paneColoursFrom(const QSettings& settings)
{
    const QString stored = textValue(settings.value(PaneColoursKey)).trimmed().toLower();
    if (stored == QLatin1String("light") || stored == QLatin1String("dark"))
        return stored;
    return QStringLiteral("desktop");
}

// Makes the settings file readable and writable by its owner only, creating
// it first if need be, so that a password written into it is never readable
// by others, not even between the write and a later change of permissions.
void restrictToOwner(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

SettingsStore::SettingsStore(CredentialStore* credentials) : credentials(credentials) {}

QString SettingsStore::hostKey(int i)
{
    return HostEntry::key(HostEntry::Field::Params, i);
}

QString SettingsStore::charsetKey(int i)
{
    return HostEntry::key(HostEntry::Field::Charset, i);
}

QString SettingsStore::reconnectKey(int i)
{
    return HostEntry::key(HostEntry::Field::Reconnect, i);
}

QString SettingsStore::labelKey(int i)
{
    return HostEntry::key(HostEntry::Field::Label, i);
}

QString SettingsStore::kindKey(int i)
{
    return HostEntry::key(HostEntry::Field::Kind, i);
}

QString SettingsStore::paclenKey(int i)
{
    return HostEntry::key(HostEntry::Field::Paclen, i);
}

QString SettingsStore::recentCallsKey(int i)
{
    return HostEntry::key(HostEntry::Field::RecentCalls, i);
}

QString SettingsStore::unprotoKey(int i)
{
    return HostEntry::key(HostEntry::Field::Unproto, i);
}

QString SettingsStore::beaconKey(const char* field, int i)
{
    return HostEntry::key(QByteArray("Beacon").append(field).constData(), i);
}

QString SettingsStore::kissKey(const char* field, int i)
{
    return HostEntry::key(field, i);
}

QString SettingsStore::fileName()
{
    return ProfileSettings().fileName();
}

void SettingsStore::GetSettings()
{
    ProfileSettings settings;

    // Once the credential store fails to answer, the other entries are not
    // asked: each failed job costs a round trip, and the answer would be the same.
    bool credentialsAnswer = true;
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        const HostEntry::PasswordField field = Hosts[i].load(settings, i);
        noteParsed(i, field);
        if (field != HostEntry::PasswordField::Empty)
            continue;
        if (credentialsAnswer) {
            credentialsAnswer = loadCredential(i);
        } else {
            Hosts[i].params.Password.clear();
            credentialState[i] = {CredentialState::Kind::Unreachable, QByteArray()};
        }
    }

    Split = qBound(MinSplit, intValue(settings, SplitKey, DefaultSplit), MaxSplit);
    ChatMode = intValue(settings, ChatModeKey, DefaultChatMode);
    Bells = intValue(settings, BellsKey, DefaultBells);
    KeepLogs = intValue(settings, KeepLogsKey, DefaultKeepLogs);
    NotifyCalls = intValue(settings, NotifyCallsKey, DefaultNotifyCalls);
    SpeakNewText = qBound(SpeakFollowsScreenReader,
                          intValue(settings, SpeakNewTextKey, SpeakFollowsScreenReader), 1);
    SpeakMonitor = intValue(settings, SpeakMonitorKey, DefaultSpeakMonitor) != 0 ? 1 : 0;
    CurrentHost = intValue(settings, CurrentHostKey, DefaultCurrentHost);
    if (CurrentHost < 0 || CurrentHost >= HostLimits::HostCount)
        CurrentHost = DefaultCurrentHost;
    YAPPPath = Utf8Cut(textValue(settings.value(YAPPPathKey)).toUtf8(), HostLimits::YAPPPath);
    listenPort = intValue(settings, ListenPortKey, DefaultListenPort);
    listenEnable = settings.value(ListenEnableKey, false).toBool();
    // A hand-edited limit below one would turn every caller away: take the default.
    listenMaxSessions = intValue(settings, ListenMaxSessionsKey, DefaultListenMaxSessions);
    if (listenMaxSessions < 1)
        listenMaxSessions = DefaultListenMaxSessions;
    listenMaxSessions = qMin(listenMaxSessions, ListenMaxSessionsLimit);
    YAPPTimeout = intValue(settings, YappTimeoutKey, DefaultYAPPTimeout);
    if (YAPPTimeout < 0)
        YAPPTimeout = DefaultYAPPTimeout;
    YAPPTimeout = qMin(YAPPTimeout, YAPPTimeoutLimit);
    // A hand-edited size that is no number or out of range is the default.
    YAPPMaxReceive = intValue(settings, YappMaxReceiveKey, DefaultYAPPMaxReceive);
    if (YAPPMaxReceive < YAPPMaxReceiveMin || YAPPMaxReceive > YAPPMaxReceiveLimit)
        YAPPMaxReceive = DefaultYAPPMaxReceive;
    // Nothing usable (not a number, 0 or less) is the default.
    ScrollbackLines = intValue(settings, ScrollbackKey, Scrollback::DefaultLines);
    if (ScrollbackLines <= 0)
        ScrollbackLines = Scrollback::DefaultLines;
    ScrollbackLines = qBound(Scrollback::MinLines, ScrollbackLines, Scrollback::MaxLines);
    listenAddress = textValue(settings.value(ListenAddressKey)) == ListenAddressLocalHost
                        ? ListenAddress::LocalHost
                        : ListenAddress::Any;
    MacroButtons = intValue(settings, MacroButtonsKey, DefaultMacroButtons);
    readMacros(settings);
    Font = paneFontFrom(settings);
    PaneColours = paneColoursFrom(settings);
    ConnectRestoredTabs = intValue(settings, ConnectRestoredTabsKey, DefaultConnectRestoredTabs);
    TerminalTimestamps = timestampsValue(settings.value(TerminalTimestampsKey));
    MonitorTimestamps = timestampsValue(settings.value(MonitorTimestampsKey));
    readTabs(settings);
}

const Macro& SettingsStore::macroFor(int host, int slot) const
{
    if (host >= 0 && host < HostLimits::HostCount && !Hosts[size_t(host)].macros[slot].isEmpty())
        return Hosts[size_t(host)].macros[slot];
    return DefaultMacros[slot];
}

void SettingsStore::readMacros(QSettings& settings)
{
    settings.beginGroup(MacrosGroup);
    settings.beginGroup(DefaultMacrosGroup);
    DefaultMacros.read(settings);
    settings.endGroup();
    for (int i = 0; i < HostLimits::HostCount; ++i)
        Hosts[size_t(i)].loadMacros(settings, i);
    settings.endGroup();
}

void SettingsStore::writeMacros(QSettings& settings) const
{
    // Macros taken away leave no keys behind.
    settings.remove(MacrosGroup);
    settings.beginGroup(MacrosGroup);
    settings.beginGroup(DefaultMacrosGroup);
    DefaultMacros.write(settings);
    settings.endGroup();
    for (int i = 0; i < HostLimits::HostCount; ++i)
        Hosts[size_t(i)].saveMacros(settings, i);
    settings.endGroup();
}

void SettingsStore::readTabs(QSettings& settings)
{
    Tabs.clear();
    // The current tab counts among the tabs as stored; damaged ones drop out.
    const int storedCurrent = intValue(settings, CurrentTabKey, 0);
    CurrentTab = 0;
    const int count = qBound(0, settings.beginReadArray(TabsArray), SavedTabLimit);
    for (int n = 0; n < count; ++n) {
        settings.setArrayIndex(n);
        SavedTab tab;
        bool ok = false;
        tab.host = textValue(settings.value(TabHostKey)).toInt(&ok);
        // A damaged entry is no tab: the others still come back.
        if (!ok || tab.host < 0 || tab.host >= HostLimits::HostCount)
            continue;
        tab.name = textValue(settings.value(TabNameKey)).simplified().left(TabNameLimit);
        tab.connected = switchValue(settings.value(TabConnectedKey));
        // Written by a run that kept it; without it the tab counts as used.
        if (settings.contains(TabUsedKey))
            tab.used = switchValue(settings.value(TabUsedKey));
        if (n == storedCurrent)
            CurrentTab = int(Tabs.size());
        Tabs.append(tab);
    }
    settings.endArray();
}

void SettingsStore::writeTabs(QSettings& settings) const
{
    settings.remove(TabsArray);
    settings.beginWriteArray(TabsArray, int(Tabs.size()));
    for (int n = 0; n < Tabs.size(); ++n) {
        settings.setArrayIndex(n);
        settings.setValue(TabHostKey, Tabs.at(n).host);
        settings.setValue(TabNameKey, Tabs.at(n).name);
        settings.setValue(TabConnectedKey, Tabs.at(n).connected);
        settings.setValue(TabUsedKey, Tabs.at(n).used);
    }
    settings.endArray();
    settings.setValue(CurrentTabKey, CurrentTab);
}

void SettingsStore::ParseHostParams(int i, const QByteArray& value)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return;
    const HostEntry::PasswordField field = Hosts[i].parseParams(value);
    noteParsed(i, field);
    if (field == HostEntry::PasswordField::Empty)
        loadCredential(i);
}

void SettingsStore::noteParsed(int i, HostEntry::PasswordField field)
{
    // A password kept in the file: honoured, and offered to the credential
    // store at the next save.
    if (field == HostEntry::PasswordField::Held)
        credentialState[i] = CredentialState();
}

bool SettingsStore::loadCredential(int i)
{
    HostParams& host = Hosts[i].params;
    host.Password.clear();
    QByteArray secret;
    const CredentialStore::Status status =
        credentials ? credentials->read(hostKey(i), &secret) : CredentialStore::Status::Unavailable;
    switch (status) {
    case CredentialStore::Status::Found:
        host.Password = Utf8Cut(secret, HostLimits::Password);
        credentialState[i] = {CredentialState::Kind::Holds, secret};
        return true;
    case CredentialStore::Status::NotFound:
        credentialState[i] = {CredentialState::Kind::Holds, QByteArray()};
        return true;
    case CredentialStore::Status::Unavailable:
        break;
    }
    credentialState[i] = {CredentialState::Kind::Unreachable, QByteArray()};
    return false;
}

void SettingsStore::storeCredential(int i)
{
    const QByteArray& password = Hosts[i].params.Password;
    CredentialState& state = credentialState[i];
    // Nothing to do when the credential store already holds this password,
    // or when it has already failed to take it (it then stays in the file).
    if (state.is(CredentialState::Kind::Holds, password) ||
        state.is(CredentialState::Kind::Unreachable, password))
        return;
    bool stored = false;
    if (credentials) {
        stored = password.isEmpty() ? credentials->remove(hostKey(i))
                                    : credentials->write(hostKey(i), password);
    }
    state = {stored ? CredentialState::Kind::Holds : CredentialState::Kind::Unreachable, password};
}

bool SettingsStore::passwordInField(int i) const
{
    const QByteArray& password = Hosts[i].params.Password;
    if (password.isEmpty() || password.contains(Separator))
        return false;
    return !credentialState[i].is(CredentialState::Kind::Holds, password);
}

QByteArray SettingsStore::FormatHostParams(int i) const
{
    if (i < 0 || i >= HostLimits::HostCount)
        return QByteArray();
    return Hosts[i].formatParams(passwordInField(i));
}

bool SettingsStore::SaveSettings()
{
    // A save can wait for the keychain in a nested event loop, where timers
    // and posted events run, and one of them may ask for another save. That
    // one is done when this one is over, with the values of that moment, so
    // an older set never overwrites a newer one.
    if (saving) {
        saveAgain = true;
        return true;
    }
    saving = true;
    bool saved = false;
    do {
        saveAgain = false;
        saved = saveOnce();
    } while (saveAgain);
    saving = false;
    return saved;
}

bool SettingsStore::saveOnce()
{
    bool passwordInFile = false;
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        storeCredential(i);
        passwordInFile = passwordInFile || passwordInField(i);
    }

    const QString path = fileName();
    bool saved = true;
    {
        ProfileSettings settings;
        // Only what differs from the file is written, and the file only when
        // something does: saves come at every monitor command and toggle.
        int changes = 0;
        auto put = [&settings, &changes](const QString& key, const QVariant& value) {
            const QVariant stored = settings.value(key);
            if (stored.isValid() && stored.userType() != QMetaType::QStringList &&
                stored.toString() == value.toString())
                return;
            settings.setValue(key, value);
            ++changes;
        };
        // A key that has no value to hold is taken out.
        auto drop = [&settings, &changes](const QString& key) {
            if (!settings.contains(key))
                return;
            settings.remove(key);
            ++changes;
        };
        const HostEntry::KeyWriter putOrDrop = [&put, &drop](const QString& key,
                                                             const std::optional<QVariant>& value) {
            if (value)
                put(key, *value);
            else
                drop(key);
        };
        for (int i = 0; i < HostLimits::HostCount; ++i)
            Hosts[i].save(putOrDrop, i, passwordInField(i));
        put(SplitKey, Split);
        put(ChatModeKey, ChatMode);
        put(BellsKey, Bells);
        put(KeepLogsKey, KeepLogs);
        put(NotifyCallsKey, NotifyCalls);
        put(SpeakNewTextKey, SpeakNewText);
        put(SpeakMonitorKey, SpeakMonitor);
        put(CurrentHostKey, CurrentHost);
        put(YAPPPathKey, QString::fromUtf8(YAPPPath));
        put(ListenPortKey, listenPort);
        put(ListenEnableKey, listenEnable);
        put(ListenMaxSessionsKey, listenMaxSessions);
        put(YappTimeoutKey, YAPPTimeout);
        put(YappMaxReceiveKey, YAPPMaxReceive);
        put(ScrollbackKey, ScrollbackLines);
        put(ListenAddressKey,
            listenAddress == ListenAddress::LocalHost ? ListenAddressLocalHost : ListenAddressAny);
        put(MacroButtonsKey, MacroButtons);
        put(ConnectRestoredTabsKey, ConnectRestoredTabs);
        put(TerminalTimestampsKey, TerminalTimestamps);
        put(MonitorTimestampsKey, MonitorTimestamps);
        put(FontFamilyKey, Font.family);
        put(PointSizeKey, Font.pointSize);
        put(WeightKey, Font.weight);
        put(ItalicKey, Font.italic);
        put(PaneColoursKey, PaneColours);
        // Macros and tabs are written as whole groups, when the file's differ.
        SettingsStore stored;
        stored.readMacros(settings);
        stored.readTabs(settings);
        bool sameMacros = stored.DefaultMacros == DefaultMacros;
        for (int i = 0; i < HostLimits::HostCount; ++i)
            sameMacros = sameMacros && stored.Hosts[i].macros == Hosts[i].macros;
        if (!sameMacros) {
            writeMacros(settings);
            ++changes;
        }
        if (!(stored.Tabs == Tabs && stored.CurrentTab == CurrentTab)) {
            writeTabs(settings);
            ++changes;
        }
        if (changes == 0) {
            saveFailing = false; // the file holds it all
            return true;
        }
        // Private before a password is written into it.
        if (passwordInFile)
            restrictToOwner(path);
        settings.sync();
        saved = settings.status() != QSettings::AccessError;
        if (saved)
            ++writes;
    }
    // The file may have been written anew; make sure it is still private.
    if (passwordInFile)
        restrictToOwner(path);
    // Saves happen on every toggle: tell once when saving starts failing,
    // not at every save.
    if (!saved && !saveFailing && saveFailed)
        saveFailed(path);
    saveFailing = !saved;
    return saved;
}

bool SettingsStore::credentialStoreAvailable()
{
    if (!credentials)
        return false;
    QByteArray ignored;
    return credentials->read(hostKey(0), &ignored) != CredentialStore::Status::Unavailable;
}

PaneFontSettings SettingsStore::readPaneFont()
{
    return paneFontFrom(ProfileSettings());
}

QString SettingsStore::readPaneColours()
{
    return paneColoursFrom(ProfileSettings());
}
