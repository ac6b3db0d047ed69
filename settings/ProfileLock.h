#pragma once

#include <QLockFile>
#include <QString>

// Tells a second run of Morvane on the same profile that one is running
// already: two at once would write over each other's settings, tabs and
// logs. The lock is a file beside the profile's settings file, held for the
// life of the run; one left by a run that died does not count.
class ProfileLock {
public:
    // The lock file of the profile selected now (SettingsProfile).
    static QString pathForSelectedProfile();

    explicit ProfileLock(const QString& path = pathForSelectedProfile());
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Takes the lock at once; false when another live run holds it.
    bool tryLock();
    // The process that holds the lock, or 0 when that cannot be told.
    qint64 holderPid() const;

private:
    QString path;
    QLockFile lock;
};
