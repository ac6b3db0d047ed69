#pragma once

#include <QSettings>

// The settings file of the selected profile (SettingsProfile), opened the one
// way every part of the program opens it: text in it is UTF-8 under Qt 5 as
// it always is under Qt 6, so that a file written by either build reads the
// same in the other. Files from before, whose non-ASCII text Qt 5 wrote as
// escapes ("\xe9"), read as they always did.
class ProfileSettings : public QSettings {
public:
    ProfileSettings();
};
