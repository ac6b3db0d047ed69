#pragma once

#include "settings/HostParams.h"
#include "settings/MacroTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

class QSettings;

// Everything the settings file keeps of one host entry N: the "HostParams<N>"
// value (address, login, monitor flags) and the keys beside it
// ("HostCharset<N>", "HostKind<N>", "HostPaclen<N>", ...), and the entry's
// macros (kept under [Macros], see MacroTable). Each key's name, default and
// bounds are declared once here, and load() and save() are the only places
// that read and write them; what may be stored is decided by kept() alone.
struct HostEntry {
    // The bounds of a stored number: a value outside them is either taken
    // to the nearest bound, or read as the default.
    struct Range {
        int first;
        int last;
        int byDefault;
        bool clamps;
        int kept(int value) const
        {
            if (value >= first && value <= last)
                return value;
            return clamps ? std::clamp(value, first, last) : byDefault;
        }
    };

    // What the entry is: a node's terminal port, an AGWPE server (Direwolf
    // and the like) whose user name is the operator's AX.25 call, or a KISS
    // TNC (Direwolf's KISS port over TCP, or a TNC on a serial or Bluetooth
    // port), with which the program does AX.25 itself and whose user name is
    // the operator's call too. "HostKind<N>": "node" (also when missing or
    // unknown), "agw" or "kiss".
    enum class Kind { Node, Agw, Kiss };

    // What text that is not UTF-8 is read as, "HostCharset<N>": the name of
    // an 8-bit character set (as Qt's codecs name it), or CharsetUtf8Only
    // for none. A missing or unknown value gives the default.
    static constexpr char CharsetWindows1252[] = "windows-1252";
    static constexpr char CharsetIBM437[] = "IBM437";
    static constexpr char CharsetUtf8Only[] = "utf-8";
    static constexpr const char* DefaultCharset = CharsetWindows1252;

    // The most bytes an AX.25 host's connected frames carry (N1),
    // "HostPaclen<N>"; taken into 1..256 when read or written.
    static constexpr Range Paclen{1, 256, 128, true};

    // How a KISS host is reached, beside its "HostParams<N>" value (whose
    // host name and port are the TCP address, and whose password field
    // stays empty):
    // - device: the serial device ("HostDevice<N>", such as /dev/ttyUSB0 or
    //   /dev/rfcomm0), at most MaxDevicePath characters; empty for TCP, and
    //   then not stored. Set, the host name and port are not used to connect.
    // - baud: the serial speed ("HostBaud<N>"), one of StandardBauds; a
    //   missing or other value gives DefaultBaud.
    // - port: the KISS port the frames go to and come from
    //   ("HostKissPort<N>"); missing or out of range gives 0.
    // - txDelay, persistence, slotTime: the TNC parameters sent when the
    //   link opens ("HostTxDelay<N>" and "HostSlotTime<N>" in 10 ms units,
    //   "HostPersistence<N>"), each 0..MaxTncParameter. Unset: not sent, and
    //   no key stored; a missing or damaged value reads as unset.
    // Entries of the other kinds store none of these keys.
    static constexpr int DefaultBaud = 9600;
    static constexpr std::array<int, 8> StandardBauds{1200,  2400,  4800,  9600,
                                                      19200, 38400, 57600, 115200};
    static bool standardBaud(int baud)
    {
        return std::find(StandardBauds.begin(), StandardBauds.end(), baud) != StandardBauds.end();
    }
    static constexpr Range KissPort{0, 15, 0, false};
    static constexpr int MaxTncParameter = 255;
    static constexpr int MaxDevicePath = 255;
    struct KissTnc {
        QString device;
        int baud = DefaultBaud;
        int port = KissPort.byDefault;
        std::optional<int> txDelay;
        std::optional<int> persistence;
        std::optional<int> slotTime;
        bool serial() const { return !device.isEmpty(); }
        bool operator==(const KissTnc& other) const
        {
            return device == other.device && baud == other.baud && port == other.port &&
                   txDelay == other.txDelay && persistence == other.persistence &&
                   slotTime == other.slotTime;
        }
    };

    // How Morvane's own AX.25 connected mode runs through a KISS host (an
    // AGWPE server does its own):
    // - version20Only ("HostV20Only<N>", 0/1): call with SABM and answer
    //   SABME with DM, for far stations that know only AX.25 v2.0.
    // - window ("HostMaxFrame<N>"): k, the I frames out unacknowledged;
    //   0 (the default, and not stored) takes 4 on a v2.0 link and 32 on
    //   a v2.2 one; else within Window.
    // - retries ("HostRetries<N>"): N2.
    // - frackSeconds ("HostFrack<N>"): T1 of a direct link; through
    //   digipeaters it counts each hop twice more.
    // - t3Seconds ("HostT3<N>"): how long a quiet link waits before it
    //   checks the far end is there.
    // - alsoAnswer ("HostAlsoAnswer<N>"): calls beside My call that stations
    //   may call on this host (other SSIDs of the operator), at most
    //   MaxAlsoAnswer, each a valid AX.25 call, stored separated by commas;
    //   invalid ones are dropped when read.
    // A missing or damaged value gives its default; defaults are not stored.
    // The entry's paclen is N1.
    static constexpr Range Window{1, 127, 0, false};
    static constexpr Range Retries{1, 30, 10, false};
    static constexpr Range Frack{1, 30, 3, false};
    static constexpr Range T3{10, 3600, 300, false};
    static constexpr int MaxAlsoAnswer = 8;
    struct LinkSetup {
        bool version20Only = false;
        int window = Window.byDefault;
        int retries = Retries.byDefault;
        int frackSeconds = Frack.byDefault;
        int t3Seconds = T3.byDefault;
        QStringList alsoAnswer;
        bool operator==(const LinkSetup& other) const
        {
            return version20Only == other.version20Only && window == other.window &&
                   retries == other.retries && frackSeconds == other.frackSeconds &&
                   t3Seconds == other.t3Seconds && alsoAnswer == other.alsoAnswer;
        }
    };

    // The stations last called through an AX.25 host, newest first,
    // "HostRecentCalls<N>", one text separated by "|".
    static constexpr int MaxRecentCalls = 10;

    // An AX.25 host's beacon: its text, destination, digipeaters (calls
    // separated by commas), radio port (0 = the first) and interval in
    // minutes (0: no beacon). "HostBeaconText<N>", "HostBeaconTo<N>",
    // "HostBeaconVia<N>", "HostBeaconPort<N>" and "HostBeaconMinutes<N>";
    // stored for AX.25 hosts alone.
    static constexpr Range BeaconPort{0, 31, 0, true};
    static constexpr Range BeaconMinutes{0, 24 * 60, 0, true};
    struct Beacon {
        QString text;
        QString to = QStringLiteral("ID");
        QString via;
        int radioPort = BeaconPort.byDefault;
        int minutes = BeaconMinutes.byDefault;
    };

    HostParams params;
    QByteArray charset = DefaultCharset; // one of the Charset names above
    // A session on this entry connects again by itself after the link ends
    // or an attempt fails ("HostReconnect<N>", off when missing).
    bool reconnect = false;
    // The operator's name for the entry (empty: none), "HostLabel<N>", apart
    // from its "HostParams<N>" value, so that files without it and older
    // builds read the entry the same. Kept only for an entry in use, at most
    // HostLimits::EntryName characters, no "|".
    QString label;
    Kind kind = Kind::Node;
    int paclen = Paclen.byDefault;
    KissTnc kiss;
    LinkSetup link;
    QStringList recentCalls;
    // The unproto destination last used through an AX.25 host ("CQ via
    // G4DIG on port 1"), "HostUnproto<N>".
    QString unproto;
    Beacon beacon;
    // The macros that take the place of the program's own for this entry.
    MacroTable macros;

    bool isAgw() const { return kind == Kind::Agw; }
    bool isKiss() const { return kind == Kind::Kiss; }
    // An AX.25 host: the program calls stations through it (AGWPE or KISS).
    bool isAx25() const { return isAgw() || isKiss(); }

    // The entry as it may be stored: every value within its bounds, and
    // what belongs to another kind of entry, or to an entry in use alone,
    // at its default.
    HostEntry kept() const;

    // The fields of an entry's keys: entry N's key of field F is "Host" F N.
    struct Field {
        static constexpr char Params[] = "Params";
        static constexpr char Charset[] = "Charset";
        static constexpr char Reconnect[] = "Reconnect";
        static constexpr char Label[] = "Label";
        static constexpr char Kind[] = "Kind";
        static constexpr char Paclen[] = "Paclen";
        static constexpr char RecentCalls[] = "RecentCalls";
        static constexpr char Unproto[] = "Unproto";
        static constexpr char Device[] = "Device";
        static constexpr char Baud[] = "Baud";
        static constexpr char KissPort[] = "KissPort";
        static constexpr char TxDelay[] = "TxDelay";
        static constexpr char Persistence[] = "Persistence";
        static constexpr char SlotTime[] = "SlotTime";
        static constexpr char V20Only[] = "V20Only";
        static constexpr char MaxFrame[] = "MaxFrame";
        static constexpr char Retries[] = "Retries";
        static constexpr char Frack[] = "Frack";
        static constexpr char T3[] = "T3";
        static constexpr char AlsoAnswer[] = "AlsoAnswer";
        static constexpr char BeaconText[] = "BeaconText";
        static constexpr char BeaconTo[] = "BeaconTo";
        static constexpr char BeaconVia[] = "BeaconVia";
        static constexpr char BeaconPort[] = "BeaconPort";
        static constexpr char BeaconMinutes[] = "BeaconMinutes";
    };
    // The key of `field` for entry i: "Host" + field + i ("HostPaclen3").
    static QString key(const char* field, int i);
    // The Charset name `stored` stands for (case does not matter); the
    // default when it is none of them.
    static QByteArray knownCharset(const QString& stored);

    // What reading the "HostParams<N>" value found in its password field.
    enum class PasswordField {
        NoValue, // no value (or none in the stored form): the entry is left as it was
        Empty,   // the password, if any, is in the credential store
        Held,    // the password was kept in the file
    };
    // Fills params from one stored "HostParams<N>" value; the password
    // stays empty unless the value holds it.
    PasswordField parseParams(const QByteArray& value);
    // params as one stored value, with the password in its field or not.
    QByteArray formatParams(bool withPassword) const;

    // Reads entry i from `settings` (all but the macros, which MacroTable
    // reads under [Macros]). A password in the file is read; one in the
    // credential store is the caller's to fetch when this says Empty.
    PasswordField load(const QSettings& settings, int i);
    // Hands every key of entry i to `put`, with the value to store, or with
    // none for a key that must not be in the file. The password goes in its
    // field when `withPassword`.
    using KeyWriter = std::function<void(const QString& key, const std::optional<QVariant>& value)>;
    void save(const KeyWriter& put, int i, bool withPassword) const;
    // The entry's macros, in the current group of `settings` ("Macros").
    void loadMacros(QSettings& settings, int i);
    void saveMacros(QSettings& settings, int i) const;
};
