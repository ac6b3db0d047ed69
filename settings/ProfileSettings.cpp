#include "settings/ProfileSettings.h"

#include "settings/SettingsProfile.h"

ProfileSettings::ProfileSettings()
    : QSettings(SettingsProfile::organisation(), SettingsProfile::application())
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 reads and writes Latin-1 unless told otherwise; Qt 6 always UTF-8.
    setIniCodec("UTF-8");
#endif
}
