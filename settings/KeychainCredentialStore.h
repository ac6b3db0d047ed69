#pragma once

#include "settings/CredentialStore.h"
#include "settings/SettingsProfile.h"

#include <QString>

namespace QKeychain {
class Job;
}

// The platform's secret store (the Secret Service on Linux) reached through
// QtKeychain. QtKeychain's jobs are asynchronous; each call here runs one job
// to its end in a local event loop, so callers see a plain synchronous store.
// A job that fails for any reason means the store is unavailable; a job that
// does not finish within JobTimeoutMs (a keyring prompt nobody answers) makes
// the store unavailable for the rest of the run instead of hanging every save.
class KeychainCredentialStore : public CredentialStore {
public:
    static constexpr int JobTimeoutMs = 30000;

    // The service defaults to the selected profile's ("Vantorel/MORVANE" by default).
    explicit KeychainCredentialStore(const QString& service = SettingsProfile::keychainService());

    Status read(const QString& key, QByteArray* secret) override;
    bool write(const QString& key, const QByteArray& secret) override;
    bool remove(const QString& key) override;

    QString service() const { return serviceName; }

private:
    // Runs `job` to its end. Returns false when it timed out; the job is then
    // left to delete itself whenever it finishes.
    bool runJob(QKeychain::Job* job);

    QString serviceName;
    bool gaveUp = false;
};
