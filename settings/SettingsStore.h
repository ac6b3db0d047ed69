#pragma once

#include "stream/Scrollback.h"

#include "settings/CredentialStore.h"
#include "settings/HostParams.h"
#include "settings/MacroTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

#include <array>

class QSettings;

// The pane font as stored under "FontFamily", "PointSize", "Weight" and
// "Italic". The weight is on the stored scale of FontWeight (50 normal, 75
// bold) whichever Qt runs, so that a file reads the same under Qt 5 and Qt 6.
struct PaneFontSettings {
    QString family = QStringLiteral("Courier New");
    int pointSize = 10;
    int weight = 50;
    bool italic = false;
};

// A tab as the last run left it: its host entry, the name the operator gave
// it (empty: none), whether its session was connected, and whether it had
// ever connected (or tried to): a tab that never had stands for no host and
// comes back as a New Tab. Stores without that key (older runs) read it as
// used, and such a tab is bound to its host as before.
struct SavedTab {
    int host = 0;
    QString name;
    bool connected = false;
    bool used = true;
    bool operator==(const SavedTab& other) const
    {
        return host == other.host && name == other.name && connected == other.connected
               && used == other.used;
    }
};

// The program's persistent state: the host table and the values mirrored
// from the QSettings store of the selected profile (SettingsProfile: by
// default organisation "Vantorel", application "MORVANE").
// One instance, owned by the main window. Every operation opens and closes a
// QSettings object of its own; nothing holds the store open between calls.
//
// Passwords live in the credential store when it works, and the fourth field
// of the stored host value is then empty; otherwise they are written in that
// field and the settings file is kept readable by its owner only. The store
// remembers what the credential store holds for each entry, so a save that
// changes no password makes no credential call.
class SettingsStore {
public:
    static constexpr int MinSplit = 10;
    static constexpr int MaxSplit = 90;
    static constexpr int DefaultSplit = 50;
    static constexpr int DefaultChatMode = 1;
    static constexpr int DefaultBells = 1;
    static constexpr int DefaultKeepLogs = 0;
    static constexpr int DefaultNotifyCalls = 1;
    // "Speak New Text": -1 until the operator chooses, which follows
    // whether a screen reader runs.
    static constexpr int SpeakFollowsScreenReader = -1;
    static constexpr int DefaultSpeakMonitor = 0;
    static constexpr int DefaultCurrentHost = 0;
    static constexpr int DefaultListenPort = 8015;
    // Inbound sessions held at once; a caller beyond them is turned away.
    static constexpr int DefaultListenMaxSessions = 20;
    static constexpr int ListenMaxSessionsLimit = 1000;
    static constexpr int DefaultYAPPTimeout = 120; // seconds without data; 0: never
    static constexpr int YAPPTimeoutLimit = 86400;
    // The largest file YAPP takes from a far station, in bytes.
    static constexpr int DefaultYAPPMaxReceive = 100000;
    static constexpr int YAPPMaxReceiveMin = 1000;
    static constexpr int YAPPMaxReceiveLimit = 1000000000;
    static constexpr int DefaultMacroButtons = 1;
    static constexpr int DefaultConnectRestoredTabs = 1;
    // Tabs reopened at start; a hand-edited list beyond it is cut.
    static constexpr int SavedTabLimit = 64;
    static constexpr int TabNameLimit = 60;

    // What a host's text that is not UTF-8 is read as, stored under
    // "HostCharset%d" beside that host's "HostParams%d" value: the name of
    // an 8-bit character set (as Qt's codecs name it), or CharsetUtf8Only for
    // none. A missing or unknown value gives the default.
    static constexpr char CharsetWindows1252[] = "windows-1252";
    static constexpr char CharsetIBM437[] = "IBM437";
    static constexpr char CharsetUtf8Only[] = "utf-8";
    static constexpr const char* DefaultCharset = CharsetWindows1252;

    // Where the listen server accepts callers: on every local address, or
    // from this machine only (the IPv4 loopback address).
    enum class ListenAddress { Any, LocalHost };

    // `credentials` may be null (no credential store); it is not owned.
    explicit SettingsStore(CredentialStore* credentials = nullptr);

    HostTableArray HostTable;
    // One of the Charset names above for each host entry.
    std::array<QByteArray, HostLimits::HostCount> HostCharset;
    // Whether a session on host entry i connects again by itself after the
    // link ends or an attempt fails; stored under "HostReconnect%d", off
    // when missing.
    std::array<bool, HostLimits::HostCount> HostReconnect{};
    // The operator's name for host entry i (empty: none), stored under
    // "HostLabel%d" apart from its "HostParams%d" value, so that files
    // without it and older builds read the entry the same. Kept only for an
    // entry in use, at most HostLimits::EntryName characters, no "|".
    std::array<QString, HostLimits::HostCount> HostLabels;
    // What host entry i is: a node's terminal port, an AGWPE server
    // (Direwolf and the like) whose user name is the operator's AX.25 call,
    // or a KISS TNC (Direwolf's KISS port over TCP, or a TNC on a serial or
    // Bluetooth port), with which the program does AX.25 itself and whose
    // user name is the operator's call too. Stored under "HostKind%d" as
    // "node" (also when missing or unknown), "agw" or "kiss".
    enum class HostKind { Node, Agw, Kiss };
    std::array<HostKind, HostLimits::HostCount> HostKinds{};
    // The most bytes an AX.25 host's connected frames carry, stored under
    // "HostPaclen%d"; DefaultPaclen when missing, kept within 1..MaxPaclen.
    static constexpr int DefaultPaclen = 128;
    static constexpr int MaxPaclen = 256;
    std::array<int, HostLimits::HostCount> HostPaclen{};
    // How a KISS host is reached, beside its "HostParams%d" value (whose
    // host name and port are the TCP address, and whose password field
    // stays empty):
    // - device: the serial device ("HostDevice%d", such as /dev/ttyUSB0 or
    //   /dev/rfcomm0); empty for TCP, and then not stored. Set, the host
    //   name and port are not used to connect.
    // - baud: the serial speed ("HostBaud%d"), one of StandardBauds; a
    //   missing or other value gives DefaultBaud.
    // - port: the KISS port the frames go to and come from ("HostKissPort%d"),
    //   0..MaxKissPort; missing or out of range gives 0.
    // - txDelay, persistence, slotTime: the TNC parameters sent when the
    //   link opens ("HostTxDelay%d" and "HostSlotTime%d" in 10 ms units,
    //   "HostPersistence%d"), each 0..MaxTncParameter. Unset: not sent, and
    //   no key stored; a missing or damaged value reads as unset.
    // Entries of the other kinds store none of these keys.
    static constexpr int DefaultBaud = 9600;
    static constexpr std::array<int, 8> StandardBauds{1200,  2400,  4800,  9600,
                                                      19200, 38400, 57600, 115200};
    static bool standardBaud(int baud)
    {
        return std::find(StandardBauds.begin(), StandardBauds.end(), baud) != StandardBauds.end();
    }
    static constexpr int MaxKissPort = 15;
    static constexpr int MaxTncParameter = 255;
    // Longer device paths are cut to this many characters when read.
    static constexpr int MaxDevicePath = 255;
    struct KissTnc {
        QString device;
        int baud = DefaultBaud;
        int port = 0;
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
    std::array<KissTnc, HostLimits::HostCount> HostKiss;
    // How Morvane's own AX.25 connected mode runs through a KISS host (an
    // AGWPE server does its own):
    // - version20Only ("HostV20Only%d", 0/1): call with SABM and answer
    //   SABME with DM, for far stations that know only AX.25 v2.0.
    // - window ("HostMaxFrame%d"): k, the I frames out unacknowledged;
    //   0 (the default, and not stored) takes 4 on a v2.0 link and 32 on
    //   a v2.2 one; else 1..MaxWindow.
    // - retries ("HostRetries%d"): N2, 1..MaxRetries, default 10.
    // - frackSeconds ("HostFrack%d"): T1 of a direct link, 1..MaxFrack,
    //   default 3; through digipeaters it counts each hop twice more.
    // - t3Seconds ("HostT3%d"): how long a quiet link waits before it
    //   checks the far end is there, 10..MaxT3, default 300.
    // - alsoAnswer ("HostAlsoAnswer%d"): calls beside My call that stations
    //   may call on this host (other SSIDs of the operator), at most
    //   MaxAlsoAnswer, each a valid AX.25 call, stored separated by commas;
    //   invalid ones are dropped when read.
    // A missing or damaged value gives its default; defaults are not stored.
    // The entry's PACLEN (HostPaclen) is N1.
    static constexpr int MaxWindow = 127;
    static constexpr int MaxRetries = 30;
    static constexpr int MaxFrack = 30;
    static constexpr int MaxT3 = 3600;
    static constexpr int MaxAlsoAnswer = 8;
    struct LinkSetup {
        bool version20Only = false;
        int window = 0;
        int retries = 10;
        int frackSeconds = 3;
        int t3Seconds = 300;
        QStringList alsoAnswer;
        bool operator==(const LinkSetup& other) const
        {
            return version20Only == other.version20Only && window == other.window &&
                   retries == other.retries && frackSeconds == other.frackSeconds &&
                   t3Seconds == other.t3Seconds && alsoAnswer == other.alsoAnswer;
        }
    };
    std::array<LinkSetup, HostLimits::HostCount> HostLink;
    // The stations last called through an AX.25 host, newest first, at most
    // MaxRecentCalls; stored under "HostRecentCalls%d".
    static constexpr int MaxRecentCalls = 10;
    std::array<QStringList, HostLimits::HostCount> HostRecentCalls;
    // The unproto destination last used through an AX.25 host ("CQ via
    // G4DIG on port 1"); stored under "HostUnproto%d".
    std::array<QString, HostLimits::HostCount> HostUnproto;
    // An AX.25 host's beacon: its text, destination, digipeaters (calls
    // separated by commas), radio port (0 = the first) and interval in
    // minutes (0: no beacon). Stored under "HostBeaconText%d", "HostBeaconTo%d",
    // "HostBeaconVia%d", "HostBeaconPort%d" and "HostBeaconMinutes%d".
    struct Beacon {
        QString text;
        QString to = QStringLiteral("ID");
        QString via;
        int radioPort = 0;
        int minutes = 0;
    };
    std::array<Beacon, HostLimits::HostCount> HostBeacons;
    int Split = DefaultSplit;
    int ChatMode = DefaultChatMode;
    int Bells = DefaultBells;
    // Session logs are written (SessionLog) while this is non-zero.
    int KeepLogs = DefaultKeepLogs;
    // A desktop notification when the operator's call appears, or a caller
    // connects, while the window or the tab is not looked at.
    int NotifyCalls = DefaultNotifyCalls;
    // Whether a screen reader is given new terminal text (SpeakNewText: 0,
    // 1 or SpeakFollowsScreenReader) and monitor text (SpeakMonitor: 0, 1).
    int SpeakNewText = SpeakFollowsScreenReader;
    int SpeakMonitor = DefaultSpeakMonitor;
    int CurrentHost = DefaultCurrentHost;
    QByteArray YAPPPath; // UTF-8, at most 255 bytes
    int listenPort = DefaultListenPort;
    bool listenEnable = false;
    int listenMaxSessions = DefaultListenMaxSessions; // 1 to ListenMaxSessionsLimit
    // A transfer that hears nothing from the far station this long is cancelled.
    int YAPPTimeout = DefaultYAPPTimeout;
    int YAPPMaxReceive = DefaultYAPPMaxReceive;
    // Lines each pane keeps, "ScrollbackLines" (see Scrollback for the bounds).
    int ScrollbackLines = Scrollback::DefaultLines;
    ListenAddress listenAddress = ListenAddress::Any;

    // Macros of the function keys: the program's own, and each host entry's,
    // which take the place of the program's for the keys they set.
    MacroTable DefaultMacros;
    std::array<MacroTable, HostLimits::HostCount> HostMacros;
    // The macro of `slot` for sessions on host entry `host`.
    const Macro& macroFor(int host, int slot) const;
    // The row of macro buttons under the input line is shown.
    int MacroButtons = DefaultMacroButtons;

    // Timestamps at the heads of the lines of every tab's terminal and
    // monitor panes: "off", "minutes" (HH:MM) or "seconds" (HH:MM:SS);
    // anything else reads as "off".
    QString TerminalTimestamps = QStringLiteral("off");
    QString MonitorTimestamps = QStringLiteral("off");

    // The tabs of the last run, in order, and the one that was current;
    // whether those that were connected connect again at start.
    QList<SavedTab> Tabs;
    int CurrentTab = 0;
    int ConnectRestoredTabs = DefaultConnectRestoredTabs;

    void GetSettings();
    // false when the file could not be written (the values stay in memory).
    // Writes the file only when a value differs from what it holds, and the
    // credential store only for a password it does not hold yet.
    bool SaveSettings();
    // How many saves have written the settings file.
    int fileWrites() const { return writes; }
    // Called when a save fails after the last one succeeded, with the file's path.
    std::function<void(const QString& path)> saveFailed;

    // Fills entry i from one stored value; reads the credential store when
    // the value's password field is empty. An out-of-range i is ignored.
    void ParseHostParams(int i, const QByteArray& value);
    // Entry i as one stored value. The password field is empty when the
    // credential store holds the password (as far as the last save knows),
    // and also for a password holding "|", which the format cannot carry.
    QByteArray FormatHostParams(int i) const;

    // Whether the credential store answers now (one read). A password that
    // holds "|" can be kept only there.
    bool credentialStoreAvailable();

    static PaneFontSettings readPaneFont();
    static void writePaneFont(const PaneFontSettings& font);
    // The panes' colours, stored under "PaneColours": "desktop" (the
    // desktop's palette), "light" or "dark". A missing or unknown value
    // reads as "desktop".
    static QString readPaneColours();
    static void writePaneColours(const QString& scheme);

    // Path of the settings file, for messages and tests.
    static QString fileName();

    // The credential store's key for entry i: "HostParams%d".
    static QString hostKey(int i);
    // "HostCharset%d".
    static QString charsetKey(int i);
    // "HostReconnect%d".
    static QString reconnectKey(int i);
    // "HostLabel%d".
    static QString labelKey(int i);
    // "HostKind%d", "HostPaclen%d".
    static QString kindKey(int i);
    static QString paclenKey(int i);
    static QString recentCallsKey(int i);
    static QString unprotoKey(int i);
    static QString beaconKey(const char* field, int i);
    // "HostDevice%d", "HostBaud%d", "HostKissPort%d", "HostTxDelay%d",
    // "HostPersistence%d", "HostSlotTime%d".
    static QString kissKey(const char* field, int i);
    bool isAgw(int i) const { return HostKinds[size_t(i)] == HostKind::Agw; }
    bool isKiss(int i) const { return HostKinds[size_t(i)] == HostKind::Kiss; }
    // An AX.25 host: the program calls stations through it (AGWPE or KISS).
    bool isAx25(int i) const { return isAgw(i) || isKiss(i); }
    // The Charset name `stored` stands for (case does not matter); the
    // default when it is none of them.
    static QByteArray knownCharset(const QString& stored);

private:
    bool saveOnce();
    void readMacros(QSettings& settings);
    void writeMacros(QSettings& settings) const;
    void readTabs(QSettings& settings);
    void writeTabs(QSettings& settings) const;
    bool saveFailing = false;
    bool saving = false;    // a save is in progress (possibly waiting for the keychain)
    bool saveAgain = false; // another save was asked for meanwhile
    int writes = 0;
    // What the credential store is known to hold for one entry.
    struct CredentialState {
        enum class Kind {
            Unknown,     // never asked, or the last answer is stale
            Holds,       // it holds `value` (empty: nothing)
            Unreachable, // storing `value` failed; it stays in the settings file
        };
        Kind kind = Kind::Unknown;
        QByteArray value;
        bool is(Kind k, const QByteArray& v) const { return kind == k && value == v; }
    };

    void parseFields(int i, const QByteArray& value, bool* passwordFieldEmpty);
    // Loads entry i's password from the credential store; false when the
    // store did not answer.
    bool loadCredential(int i);
    void storeCredential(int i);
    bool passwordInField(int i) const;

    CredentialStore* credentials;
    std::array<CredentialState, HostLimits::HostCount> credentialState;
};
