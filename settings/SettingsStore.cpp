#include "settings/SettingsStore.h"

#include "settings/Ax25Call.h"
#include "settings/FontWeight.h"
#include "settings/ProfileSettings.h"
#include "settings/Utf8Cut.h"
#include "stream/DecimalReader.h"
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

// A hand-edited INI file can make a value a list ("a,b" unquoted) or some
// other type; whatever it holds is taken as the text it most plainly is.
QString textValue(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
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

// A switch that is off unless the value plainly says on ("true" or 1, as
// QSettings writes it): a damaged value must not start something unasked.
bool switchValue(const QVariant& value)
{
    const QString text = textValue(value).trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           text == QLatin1String("1");
}

// The stored value as the bytes the host table holds: UTF-8, and ending at
// the first NUL as the entry's text always has.
QByteArray hostValueBytes(const QVariant& value)
{
    QByteArray bytes = textValue(value).toUtf8();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

// A stored number within first..last, or nothing when the value is missing,
// not a number, or outside that range.
std::optional<int> numberWithin(const QVariant& value, int first, int last)
{
    bool ok = false;
    const int number = textValue(value).trimmed().toInt(&ok);
    if (!ok || number < first || number > last)
        return std::nullopt;
    return number;
}

// The calls a KISS host also answers to, as they go on the air: invalid
// ones and repeats left out, and no more than the store keeps.
QStringList alsoAnswerCalls(const QStringList& calls)
{
    QStringList kept;
    for (const QString& call : calls) {
        const QByteArray normal = Ax25Call::normalised(call.toUtf8());
        if (!Ax25Call::valid(normal) || kept.contains(QString::fromLatin1(normal)))
            continue;
        kept << QString::fromLatin1(normal);
        if (kept.size() == SettingsStore::MaxAlsoAnswer)
            break;
    }
    return kept;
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

SettingsStore::SettingsStore(CredentialStore* credentials) : credentials(credentials)
{
    HostCharset.fill(DefaultCharset);
    HostPaclen.fill(DefaultPaclen);
}

QString SettingsStore::kindKey(int i)
{
    return QStringLiteral("HostKind%1").arg(i);
}

QString SettingsStore::paclenKey(int i)
{
    return QStringLiteral("HostPaclen%1").arg(i);
}

QString SettingsStore::recentCallsKey(int i)
{
    return QStringLiteral("HostRecentCalls%1").arg(i);
}

QString SettingsStore::unprotoKey(int i)
{
    return QStringLiteral("HostUnproto%1").arg(i);
}

QString SettingsStore::beaconKey(const char* field, int i)
{
    return QStringLiteral("HostBeacon%1%2").arg(QLatin1String(field)).arg(i);
}

QString SettingsStore::kissKey(const char* field, int i)
{
    return QStringLiteral("Host%1%2").arg(QLatin1String(field)).arg(i);
}

QString SettingsStore::hostKey(int i)
{
    return QStringLiteral("HostParams%1").arg(i);
}

QString SettingsStore::charsetKey(int i)
{
    return QStringLiteral("HostCharset%1").arg(i);
}

QString SettingsStore::reconnectKey(int i)
{
    return QStringLiteral("HostReconnect%1").arg(i);
}

QString SettingsStore::labelKey(int i)
{
    return QStringLiteral("HostLabel%1").arg(i);
}

QByteArray SettingsStore::knownCharset(const QString& stored)
{
    for (const char* name : {CharsetWindows1252, CharsetIBM437, CharsetUtf8Only}) {
        if (stored.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return name;
    }
    return DefaultCharset;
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
        const QByteArray value = hostValueBytes(settings.value(hostKey(i)));
        bool passwordFieldEmpty = false;
        parseFields(i, value, &passwordFieldEmpty);
        if (!passwordFieldEmpty)
            continue;
        if (credentialsAnswer) {
            credentialsAnswer = loadCredential(i);
        } else {
            HostTable[i].Password.clear();
            credentialState[i] = {CredentialState::Kind::Unreachable, QByteArray()};
        }
    }
    for (int i = 0; i < HostLimits::HostCount; ++i)
        HostCharset[i] = knownCharset(textValue(settings.value(charsetKey(i))));
    for (int i = 0; i < HostLimits::HostCount; ++i)
        HostReconnect[i] = switchValue(settings.value(reconnectKey(i)));
    // A hand-edited name is taken as far as it could have been typed.
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        QString label = textValue(settings.value(labelKey(i))).trimmed();
        label.truncate(HostLimits::EntryName);
        HostLabels[i] = HostTable[i].isFree() || label.contains(QLatin1Char('|'))
                            ? QString()
                            : label.trimmed();
    }
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        const QString kind = textValue(settings.value(kindKey(i))).trimmed();
        if (kind.compare(QLatin1String("agw"), Qt::CaseInsensitive) == 0)
            HostKinds[i] = HostKind::Agw;
        else if (kind.compare(QLatin1String("kiss"), Qt::CaseInsensitive) == 0)
            HostKinds[i] = HostKind::Kiss;
        else
            HostKinds[i] = HostKind::Node;
        KissTnc& tnc = HostKiss[i];
        tnc = KissTnc();
        tnc.device = textValue(settings.value(kissKey("Device", i))).trimmed().left(MaxDevicePath);
        const std::optional<int> baud = numberWithin(settings.value(kissKey("Baud", i)), 1, 115200);
        if (baud && standardBaud(*baud))
            tnc.baud = *baud;
        tnc.port = numberWithin(settings.value(kissKey("KissPort", i)), 0, MaxKissPort).value_or(0);
        tnc.txDelay = numberWithin(settings.value(kissKey("TxDelay", i)), 0, MaxTncParameter);
        tnc.persistence =
            numberWithin(settings.value(kissKey("Persistence", i)), 0, MaxTncParameter);
        tnc.slotTime = numberWithin(settings.value(kissKey("SlotTime", i)), 0, MaxTncParameter);
        LinkSetup& link = HostLink[i];
        const LinkSetup defaults;
        link = defaults;
        link.version20Only = switchValue(settings.value(kissKey("V20Only", i)));
        link.window = numberWithin(settings.value(kissKey("MaxFrame", i)), 1, MaxWindow)
                          .value_or(defaults.window);
        link.retries = numberWithin(settings.value(kissKey("Retries", i)), 1, MaxRetries)
                           .value_or(defaults.retries);
        link.frackSeconds = numberWithin(settings.value(kissKey("Frack", i)), 1, MaxFrack)
                                .value_or(defaults.frackSeconds);
        link.t3Seconds =
            numberWithin(settings.value(kissKey("T3", i)), 10, MaxT3).value_or(defaults.t3Seconds);
        link.alsoAnswer = alsoAnswerCalls(
            textValue(settings.value(kissKey("AlsoAnswer", i))).split(QLatin1Char(',')));
        bool ok = false;
        const int paclen = textValue(settings.value(paclenKey(i))).trimmed().toInt(&ok);
        HostPaclen[i] = ok ? qBound(1, paclen, MaxPaclen) : DefaultPaclen;
        HostRecentCalls[i] = textValue(settings.value(recentCallsKey(i)))
                                 .split(QLatin1Char('|'), Qt::SkipEmptyParts)
                                 .mid(0, MaxRecentCalls);
        HostUnproto[i] = textValue(settings.value(unprotoKey(i))).trimmed();
        Beacon& beacon = HostBeacons[i];
        beacon = Beacon();
        beacon.text = textValue(settings.value(beaconKey("Text", i)));
        const QString to = textValue(settings.value(beaconKey("To", i))).trimmed();
        if (!to.isEmpty())
            beacon.to = to;
        beacon.via = textValue(settings.value(beaconKey("Via", i))).trimmed();
        beacon.radioPort =
            qBound(0, textValue(settings.value(beaconKey("Port", i))).trimmed().toInt(), 31);
        beacon.minutes = qBound(
            0, textValue(settings.value(beaconKey("Minutes", i))).trimmed().toInt(), 24 * 60);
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
    ConnectRestoredTabs = intValue(settings, ConnectRestoredTabsKey, DefaultConnectRestoredTabs);
    TerminalTimestamps = timestampsValue(settings.value(TerminalTimestampsKey));
    MonitorTimestamps = timestampsValue(settings.value(MonitorTimestampsKey));
    readTabs(settings);
}

const Macro& SettingsStore::macroFor(int host, int slot) const
{
    if (host >= 0 && host < HostLimits::HostCount && !HostMacros[size_t(host)][slot].isEmpty())
        return HostMacros[size_t(host)][slot];
    return DefaultMacros[slot];
}

namespace {
QString hostMacrosGroup(int i)
{
    return QStringLiteral("Host%1").arg(i);
}
} // namespace

void SettingsStore::readMacros(QSettings& settings)
{
    settings.beginGroup(MacrosGroup);
    settings.beginGroup(DefaultMacrosGroup);
    DefaultMacros.read(settings);
    settings.endGroup();
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        settings.beginGroup(hostMacrosGroup(i));
        HostMacros[size_t(i)].read(settings);
        settings.endGroup();
    }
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
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        if (HostMacros[size_t(i)].isEmpty())
            continue;
        settings.beginGroup(hostMacrosGroup(i));
        HostMacros[size_t(i)].write(settings);
        settings.endGroup();
    }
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
    bool passwordFieldEmpty = false;
    parseFields(i, value, &passwordFieldEmpty);
    if (passwordFieldEmpty)
        loadCredential(i);
}

void SettingsStore::parseFields(int i, const QByteArray& value, bool* passwordFieldEmpty)
{
    *passwordFieldEmpty = false;
    if (i < 0 || i >= HostLimits::HostCount)
        return;
    const int first = value.indexOf(Separator);
    if (first < 0)
        return;

    // Fields after the host name, each up to the next "|"; fields missing
    // from a short value are empty. The monitor field takes the rest.
    int pos = first + 1;
    auto nextField = [&value, &pos]() {
        if (pos > value.size())
            return QByteArray();
        int end = value.indexOf(Separator, pos);
        if (end < 0)
            end = value.size();
        const QByteArray field = value.mid(pos, end - pos);
        pos = end + 1;
        return field;
    };

    HostParams& host = HostTable[i];
    host.HostName = Utf8Cut(value.left(first), HostLimits::HostName);
    host.Port = DecimalReader::leadingInt(nextField(), DecimalReader::OutOfRange::Clamp);
    host.User = Utf8Cut(nextField(), HostLimits::User);
    const QByteArray password = nextField();
    host.MonitorField =
        pos > value.size() ? QByteArray() : Utf8Cut(value.mid(pos), HostLimits::MonitorField);

    if (password.isEmpty()) {
        host.Password.clear();
        *passwordFieldEmpty = true;
    } else {
        // A password kept in the file: honoured, and offered to the
        // credential store at the next save.
        host.Password = Utf8Cut(password, HostLimits::Password);
        credentialState[i] = CredentialState();
    }
}

bool SettingsStore::loadCredential(int i)
{
    HostParams& host = HostTable[i];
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
    const QByteArray& password = HostTable[i].Password;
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
    const QByteArray& password = HostTable[i].Password;
    if (password.isEmpty() || password.contains(Separator))
        return false;
    return !credentialState[i].is(CredentialState::Kind::Holds, password);
}

QByteArray SettingsStore::FormatHostParams(int i) const
{
    if (i < 0 || i >= HostLimits::HostCount)
        return QByteArray();
    const HostParams& host = HostTable[i];
    QByteArray value;
    value.reserve(host.HostName.size() + host.User.size() + host.Password.size() +
                  host.MonitorField.size() + 16);
    value += host.HostName;
    value += Separator;
    value += QByteArray::number(host.Port);
    value += Separator;
    value += host.User;
    value += Separator;
    if (passwordInField(i))
        value += host.Password;
    value += Separator;
    value += host.MonitorField;
    return value;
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
    std::array<QByteArray, HostLimits::HostCount> values;
    bool passwordInFile = false;
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        storeCredential(i);
        values[i] = FormatHostParams(i);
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
        for (int i = 0; i < HostLimits::HostCount; ++i)
            put(hostKey(i), QString::fromUtf8(values[i]));
        for (int i = 0; i < HostLimits::HostCount; ++i)
            put(charsetKey(i),
                QString::fromLatin1(knownCharset(QString::fromLatin1(HostCharset[i]))));
        for (int i = 0; i < HostLimits::HostCount; ++i)
            put(reconnectKey(i), HostReconnect[i]);
        // A key that has no value to hold is taken out.
        auto drop = [&settings, &changes](const QString& key) {
            if (!settings.contains(key))
                return;
            settings.remove(key);
            ++changes;
        };
        auto putOrDrop = [&put, &drop](const QString& key, const std::optional<int>& value) {
            if (value)
                put(key, *value);
            else
                drop(key);
        };
        // Only an entry in use has a name; without one, no key is left.
        for (int i = 0; i < HostLimits::HostCount; ++i) {
            const QString label = HostLabels[i].trimmed().left(HostLimits::EntryName);
            if (!HostTable[i].isFree() && !label.isEmpty() && !label.contains(QLatin1Char('|')))
                put(labelKey(i), label);
            else
                drop(labelKey(i));
        }
        for (int i = 0; i < HostLimits::HostCount; ++i) {
            put(kindKey(i), HostKinds[i] == HostKind::Agw    ? QStringLiteral("agw")
                            : HostKinds[i] == HostKind::Kiss ? QStringLiteral("kiss")
                                                             : QStringLiteral("node"));
            put(paclenKey(i), qBound(1, HostPaclen[i], MaxPaclen));
            // One text: the calls hold no "|".
            put(recentCallsKey(i),
                HostRecentCalls[i].mid(0, MaxRecentCalls).join(QLatin1Char('|')));
            // How a KISS TNC is reached, for a KISS entry in use alone.
            const KissTnc& tnc = HostKiss[i];
            const bool kiss = isKiss(i) && !HostTable[i].isFree();
            const auto within = [](const std::optional<int>& value, int last) {
                return value && *value >= 0 && *value <= last ? value : std::nullopt;
            };
            if (kiss && !tnc.device.trimmed().isEmpty())
                put(kissKey("Device", i), tnc.device.trimmed());
            else
                drop(kissKey("Device", i));
            putOrDrop(kissKey("Baud", i),
                      kiss ? std::optional<int>(standardBaud(tnc.baud) ? tnc.baud : DefaultBaud)
                           : std::nullopt);
            putOrDrop(kissKey("KissPort", i),
                      kiss ? std::optional<int>(qBound(0, tnc.port, MaxKissPort)) : std::nullopt);
            putOrDrop(kissKey("TxDelay", i),
                      kiss ? within(tnc.txDelay, MaxTncParameter) : std::nullopt);
            putOrDrop(kissKey("Persistence", i),
                      kiss ? within(tnc.persistence, MaxTncParameter) : std::nullopt);
            putOrDrop(kissKey("SlotTime", i),
                      kiss ? within(tnc.slotTime, MaxTncParameter) : std::nullopt);
            // The connected-mode settings alike; a default (or a value that
            // cannot be one) leaves no key, and reads back as the default.
            const LinkSetup& link = HostLink[i];
            const LinkSetup defaults;
            const auto setting = [kiss](int value, int first, int last, int byDefault) {
                return kiss && value >= first && value <= last && value != byDefault
                           ? std::optional<int>(value)
                           : std::nullopt;
            };
            putOrDrop(kissKey("V20Only", i),
                      kiss && link.version20Only ? std::optional<int>(1) : std::nullopt);
            putOrDrop(kissKey("MaxFrame", i), setting(link.window, 1, MaxWindow, defaults.window));
            putOrDrop(kissKey("Retries", i),
                      setting(link.retries, 1, MaxRetries, defaults.retries));
            putOrDrop(kissKey("Frack", i),
                      setting(link.frackSeconds, 1, MaxFrack, defaults.frackSeconds));
            putOrDrop(kissKey("T3", i), setting(link.t3Seconds, 10, MaxT3, defaults.t3Seconds));
            const QStringList alsoAnswer = alsoAnswerCalls(link.alsoAnswer);
            if (kiss && !alsoAnswer.isEmpty())
                put(kissKey("AlsoAnswer", i), alsoAnswer.join(QLatin1Char(',')));
            else
                drop(kissKey("AlsoAnswer", i));
            // Unproto and the beacon belong to AX.25 hosts alone.
            if (!isAx25(i))
                continue;
            put(unprotoKey(i), HostUnproto[i]);
            const Beacon& beacon = HostBeacons[i];
            put(beaconKey("Text", i), beacon.text);
            put(beaconKey("To", i), beacon.to);
            put(beaconKey("Via", i), beacon.via);
            put(beaconKey("Port", i), beacon.radioPort);
            put(beaconKey("Minutes", i), beacon.minutes);
        }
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
        // Macros and tabs are written as whole groups, when the file's differ.
        SettingsStore stored;
        stored.readMacros(settings);
        stored.readTabs(settings);
        if (!(stored.DefaultMacros == DefaultMacros && stored.HostMacros == HostMacros)) {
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
    const ProfileSettings settings;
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

void SettingsStore::writePaneFont(const PaneFontSettings& font)
{
    ProfileSettings settings;
    settings.setValue(FontFamilyKey, font.family);
    settings.setValue(PointSizeKey, font.pointSize);
    settings.setValue(WeightKey, font.weight);
    settings.setValue(ItalicKey, font.italic);
    settings.sync();
}

QString SettingsStore::readPaneColours()
{
    const ProfileSettings settings;
    const QString stored = textValue(settings.value(PaneColoursKey)).trimmed().toLower();
    if (stored == QLatin1String("light") || stored == QLatin1String("dark"))
        return stored;
    return QStringLiteral("desktop");
}

void SettingsStore::writePaneColours(const QString& scheme)
{
    ProfileSettings settings;
    settings.setValue(PaneColoursKey, scheme);
    settings.sync();
}
