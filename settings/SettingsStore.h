#pragma once

#include "settings/CredentialStore.h"
#include "settings/HostParams.h"

#include <QByteArray>
#include <QString>

// The pane font as stored under "FontFamily", "PointSize" and "Weight".
struct PaneFontSettings {
    QString family = QStringLiteral("Courier New");
    int pointSize = 10;
    int weight = 50;
};

// The program's persistent state: the host table and the values mirrored
// from the QSettings store (organisation "Vantorel", application "MORVANE").
// One instance, owned by the main window. Every operation opens and closes a
// QSettings object of its own; nothing holds the store open between calls.
class SettingsStore {
public:
    // `credentials` may be null (no credential store); it is not owned.
    explicit SettingsStore(CredentialStore* credentials = nullptr);

    HostTableArray HostTable;
    int Split = 50;
    int ChatMode = 1;
    int Bells = 1;
    int CurrentHost = 0;
    QByteArray YAPPPath; // UTF-8, at most 255 bytes
    int listenPort = 8015;
    bool listenEnable = false;

    void GetSettings();
    void SaveSettings();

    void ParseHostParams(int i, const QByteArray& value);
    QByteArray FormatHostParams(int i) const;

    static PaneFontSettings readPaneFont();
    static void writePaneFont(const PaneFontSettings& font);

    // Path of the settings file, for messages and tests.
    static QString fileName();
};
