#pragma once

#include "stream/Scrollback.h"

#include "settings/CredentialStore.h"
#include "settings/HostEntry.h"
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
    bool operator==(const PaneFontSettings& other) const
    {
        return family == other.family && pointSize == other.pointSize && weight == other.weight &&
               italic == other.italic;
    }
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

    // The names a host entry's "HostCharset%d" value takes (see HostEntry).
    static constexpr const char* CharsetWindows1252 = HostEntry::CharsetWindows1252;
    static constexpr const char* CharsetIBM437 = HostEntry::CharsetIBM437;
    static constexpr const char* CharsetUtf8Only = HostEntry::CharsetUtf8Only;
    static constexpr const char* DefaultCharset = HostEntry::DefaultCharset;

    // Where the listen server accepts callers: on every local address, or
    // from this machine only (the IPv4 loopback address).
    enum class ListenAddress { Any, LocalHost };

    // `credentials` may be null (no credential store); it is not owned.
    explicit SettingsStore(CredentialStore* credentials = nullptr);

    // The host table: each entry with all the settings file keeps of it.
    std::array<HostEntry, HostLimits::HostCount> Hosts;

    // The names the rest of the program knows an entry's parts and bounds
    // by; each is defined once, in HostEntry.
    using HostKind = HostEntry::Kind;
    using KissTnc = HostEntry::KissTnc;
    using LinkSetup = HostEntry::LinkSetup;
    using Beacon = HostEntry::Beacon;
    static constexpr int DefaultPaclen = HostEntry::Paclen.byDefault;
    static constexpr int MaxPaclen = HostEntry::Paclen.last;
    static constexpr int DefaultBaud = HostEntry::DefaultBaud;
    static constexpr const std::array<int, 8>& StandardBauds = HostEntry::StandardBauds;
    static bool standardBaud(int baud) { return HostEntry::standardBaud(baud); }
    static constexpr int MaxKissPort = HostEntry::KissPort.last;
    static constexpr int MaxTncParameter = HostEntry::MaxTncParameter;
    static constexpr int MaxDevicePath = HostEntry::MaxDevicePath;
    static constexpr int MaxWindow = HostEntry::Window.last;
    static constexpr int MaxRetries = HostEntry::Retries.last;
    static constexpr int MaxFrack = HostEntry::Frack.last;
    static constexpr int MaxT3 = HostEntry::T3.last;
    static constexpr int MaxAlsoAnswer = HostEntry::MaxAlsoAnswer;
    static constexpr int MaxRecentCalls = HostEntry::MaxRecentCalls;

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

    // The pane font and the panes' colours, saved by SaveSettings like all
    // the rest. PaneColours is stored under "PaneColours": "desktop" (the
    // desktop's palette), "light" or "dark"; a missing or unknown value
    // reads as "desktop".
    PaneFontSettings Font;
    QString PaneColours = QStringLiteral("desktop");
    // Both as the settings file holds them now, for the windows that open
    // later and read them for themselves.
    static PaneFontSettings readPaneFont();
    static QString readPaneColours();

    // Path of the settings file, for messages and tests.
    static QString fileName();

    // The keys of entry i (see HostEntry): "HostParams%d" (also the
    // credential store's key), "HostCharset%d", "HostReconnect%d",
    // "HostLabel%d", "HostKind%d", "HostPaclen%d", "HostRecentCalls%d",
    // "HostUnproto%d", "HostBeacon<field>%d" and "Host<field>%d" for the
    // KISS and link fields ("HostDevice%d", "HostMaxFrame%d", ...).
    static QString hostKey(int i);
    static QString charsetKey(int i);
    static QString reconnectKey(int i);
    static QString labelKey(int i);
    static QString kindKey(int i);
    static QString paclenKey(int i);
    static QString recentCallsKey(int i);
    static QString unprotoKey(int i);
    static QString beaconKey(const char* field, int i);
    static QString kissKey(const char* field, int i);
    bool isAgw(int i) const { return Hosts[size_t(i)].isAgw(); }
    bool isKiss(int i) const { return Hosts[size_t(i)].isKiss(); }
    // An AX.25 host: the program calls stations through it (AGWPE or KISS).
    bool isAx25(int i) const { return Hosts[size_t(i)].isAx25(); }
    // The Charset name `stored` stands for (case does not matter); the
    // default when it is none of them.
    static QByteArray knownCharset(const QString& stored)
    {
        return HostEntry::knownCharset(stored);
    }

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
    // What the credential store is known to hold for one entry. Kept here,
    // not in HostEntry: it is no part of the settings file, and must not
    // travel with a copy of an entry.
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

    // Takes note of what reading entry i's stored value found.
    void noteParsed(int i, HostEntry::PasswordField field);
    // Loads entry i's password from the credential store; false when the
    // store did not answer.
    bool loadCredential(int i);
    void storeCredential(int i);
    bool passwordInField(int i) const;

    CredentialStore* credentials;
    std::array<CredentialState, HostLimits::HostCount> credentialState;
};
