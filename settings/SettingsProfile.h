#pragma once

#include <QString>

// Which of the operator's independent sets of settings and keychain entries
// this run uses. Every QSettings and every keychain entry of the program takes
// its names from here, so two runs with different profiles (two calls, or two
// operators at one desktop) never share hosts, passwords or fonts.
//
// Without a profile the names are organisation "Vantorel", application
// "MORVANE" and keychain service "Vantorel/MORVANE"; the profile NAME appends
// "-NAME" to the application and the service. The choice is made once, at
// start, before anything opens the settings.
class SettingsProfile {
public:
    static constexpr int MaxNameLength = 32;

    // 1 to MaxNameLength characters, each an ASCII letter, a digit, '-' or
    // '_': the name becomes part of a file name and of a keychain service.
    static bool isValidName(const QString& name);
    // Why `name` is not a valid profile name, for a message; empty when it is.
    static QString nameProblem(const QString& name);

    // Makes `name` the profile of every later settings and keychain access;
    // an empty name is the default profile. Refuses (false, nothing changed)
    // a name that is not valid.
    static bool select(const QString& name);
    // The selected profile's name; empty for the default profile.
    static QString name();

    static QString organisation();
    static QString application();
    static QString keychainService();
};
