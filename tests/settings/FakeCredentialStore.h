#pragma once

#include "settings/CredentialStore.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// An in-memory credential store that counts every call, and that can be
// switched off to behave like a missing or locked keyring.
class FakeCredentialStore : public CredentialStore {
public:
    bool available = true;
    QMap<QString, QByteArray> entries;
    int reads = 0;
    int writes = 0;
    int removes = 0;

    int calls() const { return reads + writes + removes; }
    void resetCounts() { reads = writes = removes = 0; }

    Status read(const QString& key, QByteArray* secret) override
    {
        ++reads;
        if (!available)
            return Status::Unavailable;
        if (!entries.contains(key))
            return Status::NotFound;
        *secret = entries.value(key);
        return Status::Found;
    }
    bool write(const QString& key, const QByteArray& secret) override
    {
        ++writes;
        if (!available)
            return false;
        entries.insert(key, secret);
        return true;
    }
    bool remove(const QString& key) override
    {
        ++removes;
        if (!available)
            return false;
        entries.remove(key);
        return true;
    }
};
