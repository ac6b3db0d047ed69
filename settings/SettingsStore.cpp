#include "settings/SettingsStore.h"

#include "settings/DecimalReader.h"
#include "settings/SettingsProfile.h"
#include "settings/Utf8Cut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

const QString SplitKey = QStringLiteral("Split");
const QString ChatModeKey = QStringLiteral("ChatMode");
const QString BellsKey = QStringLiteral("Bells");
const QString KeepLogsKey = QStringLiteral("KeepLogs");
const QString NotifyCallsKey = QStringLiteral("NotifyCalls");
const QString CurrentHostKey = QStringLiteral("CurrentHost");
const QString YAPPPathKey = QStringLiteral("YAPPPath");
const QString ListenPortKey = QStringLiteral("listenPort");
const QString ListenEnableKey = QStringLiteral("listenEnable");
const QString ListenMaxSessionsKey = QStringLiteral("listenMaxSessions");
const QString YappTimeoutKey = QStringLiteral("YAPPTimeout");
const QString ListenAddressKey = QStringLiteral("listenAddress");
// The stored forms of ListenAddress; any other text is the default, Any.
const QString ListenAddressAny = QStringLiteral("any");
const QString ListenAddressLocalHost = QStringLiteral("localhost");
const QString FontFamilyKey = QStringLiteral("FontFamily");
const QString PointSizeKey = QStringLiteral("PointSize");
const QString WeightKey = QStringLiteral("Weight");
const QString PaneColoursKey = QStringLiteral("PaneColours");

constexpr char Separator = '|';

// A hand-edited INI file can make a value a list ("a,b" unquoted) or some
// other type; whatever it holds is taken as the text it most plainly is.
QString textValue(const QVariant& value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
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
        value.type() == QVariant::String ? value.toString().toInt(&ok) : value.toInt(&ok);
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
    return QSettings(SettingsProfile::organisation(), SettingsProfile::application()).fileName();
}

void SettingsStore::GetSettings()
{
    QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());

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
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        const QString kind = textValue(settings.value(kindKey(i))).trimmed();
        HostKinds[i] = kind.compare(QLatin1String("agw"), Qt::CaseInsensitive) == 0
                           ? HostKind::Agw
                           : HostKind::Node;
        bool ok = false;
        const int paclen = textValue(settings.value(paclenKey(i))).trimmed().toInt(&ok);
        HostPaclen[i] = ok ? qBound(1, paclen, MaxPaclen) : DefaultPaclen;
        HostRecentCalls[i] =
            QStringList(settings.value(recentCallsKey(i)).toStringList().mid(0, MaxRecentCalls));
    }

    Split = qBound(MinSplit, intValue(settings, SplitKey, DefaultSplit), MaxSplit);
    ChatMode = intValue(settings, ChatModeKey, DefaultChatMode);
    Bells = intValue(settings, BellsKey, DefaultBells);
    KeepLogs = intValue(settings, KeepLogsKey, DefaultKeepLogs);
    NotifyCalls = intValue(settings, NotifyCallsKey, DefaultNotifyCalls);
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
    listenAddress = textValue(settings.value(ListenAddressKey)) == ListenAddressLocalHost
                        ? ListenAddress::LocalHost
                        : ListenAddress::Any;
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
    if (passwordInFile)
        restrictToOwner(path);
    bool saved = false;
    {
        QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
        for (int i = 0; i < HostLimits::HostCount; ++i)
            settings.setValue(hostKey(i), QString::fromUtf8(values[i]));
        for (int i = 0; i < HostLimits::HostCount; ++i)
            settings.setValue(charsetKey(i), QString::fromLatin1(knownCharset(
                                                 QString::fromLatin1(HostCharset[i]))));
        for (int i = 0; i < HostLimits::HostCount; ++i)
            settings.setValue(reconnectKey(i), HostReconnect[i]);
        for (int i = 0; i < HostLimits::HostCount; ++i) {
            settings.setValue(kindKey(i), HostKinds[i] == HostKind::Agw ? QStringLiteral("agw")
                                                                        : QStringLiteral("node"));
            settings.setValue(paclenKey(i), qBound(1, HostPaclen[i], MaxPaclen));
            settings.setValue(recentCallsKey(i),
                              QStringList(HostRecentCalls[i].mid(0, MaxRecentCalls)));
        }
        settings.setValue(SplitKey, Split);
        settings.setValue(ChatModeKey, ChatMode);
        settings.setValue(BellsKey, Bells);
        settings.setValue(KeepLogsKey, KeepLogs);
        settings.setValue(NotifyCallsKey, NotifyCalls);
        settings.setValue(CurrentHostKey, CurrentHost);
        settings.setValue(YAPPPathKey, QString::fromUtf8(YAPPPath));
        settings.setValue(ListenPortKey, listenPort);
        settings.setValue(ListenEnableKey, listenEnable);
        settings.setValue(ListenMaxSessionsKey, listenMaxSessions);
        settings.setValue(YappTimeoutKey, YAPPTimeout);
        settings.setValue(ListenAddressKey, listenAddress == ListenAddress::LocalHost
                                                ? ListenAddressLocalHost
                                                : ListenAddressAny);
        settings.sync();
        saved = settings.status() != QSettings::AccessError;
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
    const QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
    PaneFontSettings font;
    font.weight = intValue(settings, WeightKey, font.weight);
    font.pointSize = intValue(settings, PointSizeKey, font.pointSize);
    const QVariant family = settings.value(FontFamilyKey);
    if (family.isValid())
        font.family = textValue(family);
    // A hand-edited file must not give an impossible font.
    font.weight = qBound(0, font.weight, 99);
    if (font.pointSize <= 0)
        font.pointSize = PaneFontSettings().pointSize;
    return font;
}

void SettingsStore::writePaneFont(const PaneFontSettings& font)
{
    QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
    settings.setValue(FontFamilyKey, font.family);
    settings.setValue(PointSizeKey, font.pointSize);
    settings.setValue(WeightKey, font.weight);
    settings.sync();
}

QString SettingsStore::readPaneColours()
{
    const QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
    const QString stored = textValue(settings.value(PaneColoursKey)).trimmed().toLower();
    if (stored == QLatin1String("light") || stored == QLatin1String("dark"))
        return stored;
    return QStringLiteral("desktop");
}

void SettingsStore::writePaneColours(const QString& scheme)
{
    QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
    settings.setValue(PaneColoursKey, scheme);
    settings.sync();
}
