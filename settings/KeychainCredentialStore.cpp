#include "settings/KeychainCredentialStore.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <qt6keychain/keychain.h>
#else
#include <qt5keychain/keychain.h>
#endif

#include <memory>

KeychainCredentialStore::KeychainCredentialStore(const QString& service) : serviceName(service) {}

bool KeychainCredentialStore::runJob(QKeychain::Job* job)
{
    // Ownership stays here while we wait, so the job cannot vanish under us
    // when another event loop level processes deferred deletes.
    job->setAutoDelete(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) {
        timeout.start(JobTimeoutMs);
        // Only the job's own replies are wanted here: socket notifiers and
        // user input are kept out while it waits. Timers and posted events
        // still run, so a caller must allow for being re-entered by them
        // (SettingsStore::SaveSettings does).
        loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    if (!finished) {
        // The executor still holds the job; let it clean itself up later.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        gaveUp = true;
    }
    return finished;
}

CredentialStore::Status KeychainCredentialStore::read(const QString& key, QByteArray* secret)
{
    if (gaveUp)
        return Status::Unavailable;
    auto* job = new QKeychain::ReadPasswordJob(serviceName);
    job->setKey(key);
    if (!runJob(job))
        return Status::Unavailable;
    std::unique_ptr<QKeychain::ReadPasswordJob> owned(job);
    switch (job->error()) {
    case QKeychain::NoError:
        if (secret)
            *secret = job->binaryData();
        return Status::Found;
    case QKeychain::EntryNotFound:
        return Status::NotFound;
    default:
        return Status::Unavailable;
    }
}

bool KeychainCredentialStore::write(const QString& key, const QByteArray& secret)
{
    if (gaveUp)
        return false;
    auto* job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(key);
    // Stored as text, so other Secret Service tools show the password as typed.
    job->setTextData(QString::fromUtf8(secret));
    if (!runJob(job))
        return false;
    std::unique_ptr<QKeychain::WritePasswordJob> owned(job);
    return job->error() == QKeychain::NoError;
}

bool KeychainCredentialStore::remove(const QString& key)
{
    if (gaveUp)
        return false;
    auto* job = new QKeychain::DeletePasswordJob(serviceName);
    job->setKey(key);
    if (!runJob(job))
        return false;
    std::unique_ptr<QKeychain::DeletePasswordJob> owned(job);
    return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}
