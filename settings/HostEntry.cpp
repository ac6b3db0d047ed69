/*
 * Moves one host entry between its settings keys and memory. Both directions pass through kept():
 * load() fills the fields from whatever is stored and then replaces the entry by its kept() form,
 * while save() works on a kept() copy and leaves the entry itself unchanged. The "Params" value is
 * packed and unpacked by formatParams() and parseParams(), which must agree on the order of its
 * fields. save() writes no settings itself but hands each key to a callback; the macros go through
 * QSettings groups in calls of their own.
 */
#include "settings/HostEntry.h"

#include "settings/Ax25Call.h"
#include "settings/StoredValue.h"
#include "settings/Utf8Cut.h"
#include "stream/DecimalReader.h"

#include <QSettings>

namespace {

// The stored forms of Kind.
const QString NodeKind = QStringLiteral("node");
const QString AgwKind = QStringLiteral("agw");
const QString KissKind = QStringLiteral("kiss");

// This one splits UTF-8 bytes, the two below split QString text. Bytes of a multi-byte UTF-8
// character are all 0x80 or above, so a search for "|" cannot match inside one.
constexpr char Separator = '|';
constexpr QChar RecentCallsSeparator = QLatin1Char('|');
constexpr QChar CallListSeparator = QLatin1Char(',');

// The stored value as the bytes the host table holds: UTF-8, and ending at
// the first NUL as the entry's text always has.
QByteArray paramsBytes(const QVariant& value)
{
    QByteArray bytes = StoredValue::text(value).toUtf8();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

// A TNC parameter within 0..MaxTncParameter, else unset.
std::optional<int> tncParameter(const std::optional<int>& value)
{
    // Unlike a clamping Range, a number outside the bounds is dropped: 256 becomes unset, not 255.
    // 0 is a value in its own right and stays.
    return value && *value >= 0 && *value <= HostEntry::MaxTncParameter ? value : std::nullopt;
}

// The calls a KISS host also answers to, as they go on the air: invalid
// ones and repeats left out, and no more than the store keeps.
QStringList alsoAnswerCalls(const QStringList& calls)
{
    QStringList kept;
    for (const QString& call : calls) {
        // Repeats are looked for in the normalised form, so two spellings of one call count once.
        // The limit counts the calls kept, so rejected ones ahead of a good one take no place.
        const QByteArray normal = Ax25Call::normalised(call.toUtf8());
        if (!Ax25Call::valid(normal) || kept.contains(QString::fromLatin1(normal)))
            continue;
        kept << QString::fromLatin1(normal);
        if (kept.size() == HostEntry::MaxAlsoAnswer)
            break;
    }
    return kept;
}

} // namespace

QString HostEntry::key(const char* field, int i)
{
    return QStringLiteral("Host%1%2").arg(QLatin1String(field)).arg(i);
}

// Gives back the constant's own spelling, not the stored one: "WINDOWS-1252" becomes
// "windows-1252", so later code can compare names exactly.
QByteArray HostEntry::knownCharset(const QString& stored)
{
    for (const char* name : {CharsetWindows1252, CharsetIBM437, CharsetUtf8Only}) {
        if (stored.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return name;
    }
    return DefaultCharset;
}

HostEntry HostEntry::kept() const
{
    HostEntry entry = *this;
    entry.charset = knownCharset(QString::fromLatin1(charset));
    // A hand-edited name is taken as far as it could have been typed.
    QString name = label.trimmed();
    // The cut can leave a blank at the end, hence the second trim below. The "|" is looked for
    // after the cut, so one beyond the limit does not cost the entry its name.
    name.truncate(HostLimits::EntryName);
    entry.label = params.isFree() || name.contains(QLatin1Char('|')) ? QString() : name.trimmed();
    // Paclen clamps, so 300 becomes 256 and 0 becomes 1.
    entry.paclen = Paclen.kept(paclen);
    entry.kiss.device = kiss.device.trimmed().left(MaxDevicePath);
    if (!standardBaud(kiss.baud))
        entry.kiss.baud = DefaultBaud;
    // KissPort does not clamp: 16 becomes port 0, not 15.
    entry.kiss.port = KissPort.kept(kiss.port);
    entry.kiss.txDelay = tncParameter(kiss.txDelay);
    entry.kiss.persistence = tncParameter(kiss.persistence);
    entry.kiss.slotTime = tncParameter(kiss.slotTime);
    // The default window, 0, lies outside 1..127 and is kept because an outside value gives the
    // default, which is 0 again; 200 gives 0 too. Making this Range clamp would turn the default
    // into 1. The three below also fall back to their defaults: a frackSeconds of 45 becomes 3,
    // not 30.
    entry.link.window = Window.kept(link.window);
    entry.link.retries = Retries.kept(link.retries);
    entry.link.frackSeconds = Frack.kept(link.frackSeconds);
    entry.link.t3Seconds = T3.kept(link.t3Seconds);
    entry.link.alsoAnswer = alsoAnswerCalls(link.alsoAnswer);
    // The list is newest first, so the cut drops the oldest calls.
    entry.recentCalls = recentCalls.mid(0, MaxRecentCalls);
    entry.beacon.radioPort = BeaconPort.kept(beacon.radioPort);
    entry.beacon.minutes = BeaconMinutes.kept(beacon.minutes);
    return entry;
}

// Splits "host|port|user|password|monitor". In "host|23|bob||5" the port is 23, the user "bob",
// the password empty and the monitor field "5". Without any "|" it returns before touching params.
HostEntry::PasswordField HostEntry::parseParams(const QByteArray& value)
{
    const int first = value.indexOf(Separator);
    if (first < 0)
        return PasswordField::NoValue;

    // Fields after the host name, each up to the next "|"; fields missing
    // from a short value are empty. The monitor field takes the rest.
    int pos = first + 1;
    auto nextField = [&value, &pos]() {
        // A field that ran to the end of the value leaves pos one past its size, which marks that
        // nothing is left. For "host|23" the port ends at 7 and pos becomes 8, so the user,
        // password and monitor field come out empty.
        if (pos > value.size())
            return QByteArray();
        int end = value.indexOf(Separator, pos);
        if (end < 0)
            end = value.size();
        const QByteArray field = value.mid(pos, end - pos);
        pos = end + 1;
        return field;
    };

    params.HostName = Utf8Cut(value.left(first), HostLimits::HostName);
    params.Port = DecimalReader::leadingInt(nextField(), DecimalReader::OutOfRange::Clamp);
    params.User = Utf8Cut(nextField(), HostLimits::User);
    // The fields must be taken in stored order, as each call moves pos on. The password is held
    // uncut, since the result below depends on whether the stored field had anything in it.
    const QByteArray password = nextField();
    params.MonitorField =
        pos > value.size() ? QByteArray() : Utf8Cut(value.mid(pos), HostLimits::MonitorField);
    params.Password = Utf8Cut(password, HostLimits::Password);
    return password.isEmpty() ? PasswordField::Empty : PasswordField::Held;
}

QByteArray HostEntry::formatParams(bool withPassword) const
{
    QByteArray value;
    // The 16 covers the four separators and the longest int, 11 characters with its sign.
    value.reserve(params.HostName.size() + params.User.size() + params.Password.size() +
                  params.MonitorField.size() + 16);
    value += params.HostName;
    value += Separator;
    value += QByteArray::number(params.Port);
    value += Separator;
    value += params.User;
    value += Separator;
    // The separators around the password are written either way. Left out, it gives an empty field
    // that parseParams() reports as Empty, and the monitor field keeps its place.
    if (withPassword)
        value += params.Password;
    value += Separator;
    value += params.MonitorField;
    return value;
}

HostEntry::PasswordField HostEntry::load(const QSettings& settings, int i)
{
    const auto stored = [&settings, i](const char* field) { return settings.value(key(field, i)); };
    const auto text = [&stored](const char* field) { return StoredValue::text(stored(field)); };
    const auto number = [&stored](const char* field) { return StoredValue::number(stored(field)); };

    // On NoValue only params keeps what it held; the fields below are read from their keys all the
    // same.
    const PasswordField password = parseParams(paramsBytes(stored(Field::Params)));
    charset = text(Field::Charset).toLatin1();
    reconnect = StoredValue::isOn(stored(Field::Reconnect));
    label = text(Field::Label);
    const QString storedKind = text(Field::Kind).trimmed();
    if (storedKind.compare(AgwKind, Qt::CaseInsensitive) == 0)
        kind = Kind::Agw;
    else if (storedKind.compare(KissKind, Qt::CaseInsensitive) == 0)
        kind = Kind::Kiss;
    else
        kind = Kind::Node;
    // value_or() covers a key that gives no number; a number out of bounds passes here and is
    // dealt with by kept() at the end.
    paclen = number(Field::Paclen).value_or(Paclen.byDefault);

    kiss = KissTnc();
    kiss.device = text(Field::Device);
    kiss.baud = number(Field::Baud).value_or(DefaultBaud);
    kiss.port = number(Field::KissPort).value_or(KissPort.byDefault);
    kiss.txDelay = number(Field::TxDelay);
    kiss.persistence = number(Field::Persistence);
    kiss.slotTime = number(Field::SlotTime);

    link = LinkSetup();
    link.version20Only = StoredValue::isOn(stored(Field::V20Only));
    link.window = number(Field::MaxFrame).value_or(Window.byDefault);
    link.retries = number(Field::Retries).value_or(Retries.byDefault);
    link.frackSeconds = number(Field::Frack).value_or(Frack.byDefault);
    link.t3Seconds = number(Field::T3).value_or(T3.byDefault);
    // Empty parts are not skipped here, so an empty text gives a list of one empty call; kept()
    // puts each part through the validity check.
    link.alsoAnswer = text(Field::AlsoAnswer).split(CallListSeparator);

    // Without SkipEmptyParts an empty text would give one empty call instead of an empty list.
    recentCalls = text(Field::RecentCalls).split(RecentCallsSeparator, Qt::SkipEmptyParts);
    unproto = text(Field::Unproto).trimmed();

    // The fresh Beacon matters for the destination: when the stored one is missing or blank, "ID"
    // stays in place rather than a destination from an earlier load.
    beacon = Beacon();
    beacon.text = text(Field::BeaconText);
    const QString to = text(Field::BeaconTo).trimmed();
    if (!to.isEmpty())
        beacon.to = to;
    beacon.via = text(Field::BeaconVia).trimmed();
    beacon.radioPort = number(Field::BeaconPort).value_or(BeaconPort.byDefault);
    beacon.minutes = number(Field::BeaconMinutes).value_or(BeaconMinutes.byDefault);

    *this = kept();
    return password;
}

void HostEntry::save(const KeyWriter& put, int i, bool withPassword) const
{
    const HostEntry entry = kept();
    const auto set = [&put, i](const char* field, const QVariant& value) {
        put(key(field, i), value);
    };
    // Passes std::nullopt on as it is, which tells the writer that the key must not be in the
    // file. set() above always carries a value, even an empty text.
    const auto setOrDrop = [&put, i](const char* field, const std::optional<QVariant>& value) {
        put(key(field, i), value);
    };
    const auto number = [](bool keep, int value) {
        return keep ? std::optional<QVariant>(value) : std::nullopt;
    };
    // Tests whether the optional holds a number, not the number itself, so a parameter set to 0 is
    // stored.
    const auto optionalNumber = [](bool keep, const std::optional<int>& value) {
        return keep && value ? std::optional<QVariant>(*value) : std::nullopt;
    };

    set(Field::Params, QString::fromUtf8(entry.formatParams(withPassword)));
    set(Field::Charset, QString::fromLatin1(entry.charset));
    set(Field::Reconnect, entry.reconnect);
    // Only an entry in use has a name; without one, no key is left.
    setOrDrop(Field::Label,
              entry.label.isEmpty() ? std::nullopt : std::optional<QVariant>(entry.label));
    set(Field::Kind, entry.isAgw() ? AgwKind : entry.isKiss() ? KissKind : NodeKind);
    set(Field::Paclen, entry.paclen);
    // One text: the calls hold no "|".
    set(Field::RecentCalls, entry.recentCalls.join(RecentCallsSeparator));

    // How a KISS TNC is reached, for a KISS entry in use alone.
    const bool kissInUse = entry.isKiss() && !entry.params.isFree();
    const KissTnc& tnc = entry.kiss;
    setOrDrop(Field::Device, kissInUse && !tnc.device.isEmpty()
                                 ? std::optional<QVariant>(tnc.device)
                                 : std::nullopt);
    // The speed and KISS port are written even at their defaults, unlike the connected-mode
    // settings below.
    setOrDrop(Field::Baud, number(kissInUse, tnc.baud));
    setOrDrop(Field::KissPort, number(kissInUse, tnc.port));
    setOrDrop(Field::TxDelay, optionalNumber(kissInUse, tnc.txDelay));
    setOrDrop(Field::Persistence, optionalNumber(kissInUse, tnc.persistence));
    setOrDrop(Field::SlotTime, optionalNumber(kissInUse, tnc.slotTime));

    // The connected-mode settings alike; a default leaves no key, and reads
    // back as the default.
    const LinkSetup& setup = entry.link;
    // Comparing with a default-made LinkSetup ties what is left out to the defaults load() falls
    // back on. With a window of 0 the key is dropped; with 8 it is written.
    const LinkSetup defaults;
    // Stored as 1 or not at all, never as 0.
    setOrDrop(Field::V20Only, number(kissInUse && setup.version20Only, 1));
    setOrDrop(Field::MaxFrame, number(kissInUse && setup.window != defaults.window, setup.window));
    setOrDrop(Field::Retries,
              number(kissInUse && setup.retries != defaults.retries, setup.retries));
    setOrDrop(Field::Frack,
              number(kissInUse && setup.frackSeconds != defaults.frackSeconds, setup.frackSeconds));
    setOrDrop(Field::T3,
              number(kissInUse && setup.t3Seconds != defaults.t3Seconds, setup.t3Seconds));
    setOrDrop(Field::AlsoAnswer,
              kissInUse && !setup.alsoAnswer.isEmpty()
                  ? std::optional<QVariant>(setup.alsoAnswer.join(CallListSeparator))
                  : std::nullopt);

    // Unproto and the beacon belong to AX.25 hosts alone; the keys another
    // kind of entry has are left as they are.
    if (!entry.isAx25())
        return;
    set(Field::Unproto, entry.unproto);
    set(Field::BeaconText, entry.beacon.text);
    set(Field::BeaconTo, entry.beacon.to);
    set(Field::BeaconVia, entry.beacon.via);
    set(Field::BeaconPort, entry.beacon.radioPort);
    set(Field::BeaconMinutes, entry.beacon.minutes);
}

namespace {
// The name is relative to the group the caller has open, so entry 3 lands in "Host3" inside it.
QString macrosGroup(int i)
{
    return QStringLiteral("Host%1").arg(i);
}
} // namespace

void HostEntry::loadMacros(QSettings& settings, int i)
{
    // Each beginGroup() needs its endGroup(), or the caller's later keys would end up inside this
    // entry's group.
    settings.beginGroup(macrosGroup(i));
    macros.read(settings);
    settings.endGroup();
}

void HostEntry::saveMacros(QSettings& settings, int i) const
{
    // An empty table opens no group and writes nothing.
    if (macros.isEmpty())
        return;
    settings.beginGroup(macrosGroup(i));
    macros.write(settings);
    settings.endGroup();
}
