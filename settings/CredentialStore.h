#pragma once

#include <QByteArray>
#include <QString>

// Where host passwords are kept when the platform offers a secret store.
// Every call is synchronous. Any failure of the platform store (no Secret
// Service, a locked keyring, access denied) is reported as Unavailable, and
// the caller then keeps the password in the settings file instead.
class CredentialStore {
public:
    enum class Status { Found, NotFound, Unavailable };

    virtual ~CredentialStore() = default;
    virtual Status read(const QString& key, QByteArray* secret) = 0;
    // true when the store now holds `secret` under `key`.
    virtual bool write(const QString& key, const QByteArray& secret) = 0;
    // true when the store holds nothing under `key` afterwards.
    virtual bool remove(const QString& key) = 0;
};

// A store that is never available: passwords stay in the settings file.
class NoCredentialStore : public CredentialStore {
public:
    Status read(const QString&, QByteArray*) override { return Status::Unavailable; }
    bool write(const QString&, const QByteArray&) override { return false; }
    bool remove(const QString&) override { return false; }
};
