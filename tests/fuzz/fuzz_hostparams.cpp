// Fuzz target: one stored host value read into the host table, written out
// again and read back. The first byte of the input chooses the entry, out of
// range ones included; the rest is the value. The credential store is never
// available, and the settings file is never touched.

#include "FuzzCheck.h"

#include "settings/CredentialStore.h"
#include "settings/SettingsStore.h"

#include <QByteArray>
#include <QStandardPaths>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int IndexChoices = HostLimits::HostCount + 2; // -1 to 16
// "%s|%d|%s|%s|%s" with every field full and the longest port.
constexpr int LongestValue = 351;
constexpr int FieldSeparators = 4;
constexpr char Separator = '|';

bool same(const HostParams& a, const HostParams& b)
{
    return a.HostName == b.HostName && a.Port == b.Port && a.User == b.User &&
           a.Password == b.Password && a.MonitorField == b.MonitorField;
}

void fillOthers(SettingsStore& store)
{
    for (int j = 0; j < HostLimits::HostCount; ++j) {
        HostParams& host = store.Hosts[size_t(j)].params;
        host.HostName = "node" + QByteArray::number(j);
        host.Port = 8000 + j;
        host.User = "user";
        host.Password = "secret";
        host.MonitorField = "4 1 1 0 1 0 1 1\r";
    }
}

void checkLimits(const HostParams& host)
{
    FUZZ_CHECK(host.HostName.size() <= HostLimits::HostName, "HostName beyond 99 bytes");
    FUZZ_CHECK(host.User.size() <= HostLimits::User, "User beyond 79 bytes");
    FUZZ_CHECK(host.Password.size() <= HostLimits::Password, "Password beyond 79 bytes");
    FUZZ_CHECK(host.MonitorField.size() <= HostLimits::MonitorField,
               "MonitorField beyond 79 bytes");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Should anything reach for the settings file, let it find a private one.
    const char* privateTmp = std::getenv("MORVANE_TEST_TMP");
    std::string base = privateTmp != nullptr ? privateTmp : "/tmp";
    std::vector<char> dir(base.begin(), base.end());
    const std::string pattern = "/morvane-fuzz-home.XXXXXX";
    dir.insert(dir.end(), pattern.begin(), pattern.end());
    dir.push_back('\0');
    FUZZ_CHECK(mkdtemp(dir.data()) != nullptr, "cannot make a private home");
    static std::string home;
    home = dir.data();
    // Nothing is meant to be written there; an empty folder is not left behind.
    std::atexit([] { rmdir(home.c_str()); });
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    QStandardPaths::setTestModeEnabled(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int i = int(data[0] % IndexChoices) - 1;
    const QByteArray value(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const bool inRange = i >= 0 && i < HostLimits::HostCount;

    NoCredentialStore noCredentials;
    SettingsStore store(&noCredentials);
    fillOthers(store);
    HostTableArray before;
    for (int j = 0; j < HostLimits::HostCount; ++j)
        before[size_t(j)] = store.Hosts[size_t(j)].params;
    store.ParseHostParams(i, value);
    for (int j = 0; j < HostLimits::HostCount; ++j) {
        const bool mayChange = j == i && value.contains(Separator);
        if (!mayChange) {
            FUZZ_CHECK(same(store.Hosts[size_t(j)].params, before[size_t(j)]),
                       "an entry changed that the value does not fill");
        }
        checkLimits(store.Hosts[size_t(j)].params);
    }
    if (!inRange) {
        FUZZ_CHECK(store.FormatHostParams(i).isEmpty(), "an entry outside the table was written");
        return 0;
    }

    const HostParams& host = store.Hosts[size_t(i)].params;
    const QByteArray stored = store.FormatHostParams(i);
    FUZZ_CHECK(stored.size() <= LongestValue, "a stored value longer than 351 bytes");
    FUZZ_CHECK(stored.count(Separator) >= FieldSeparators,
               "a stored value with fewer than five fields");
    FUZZ_CHECK(stored.startsWith(host.HostName + Separator), "a stored value not led by HostName");
    const int portStart = host.HostName.size() + 1;
    const int portEnd = stored.indexOf(Separator, portStart);
    FUZZ_CHECK(stored.mid(portStart, portEnd - portStart) == QByteArray::number(host.Port),
               "a stored value's port is not Port in decimal");

    // Read back, the value must give the same entry and the same value again.
    SettingsStore again(&noCredentials);
    again.ParseHostParams(i, stored);
    const HostParams& back = again.Hosts[size_t(i)].params;
    FUZZ_CHECK(back.HostName == host.HostName && back.Port == host.Port && back.User == host.User &&
                   back.MonitorField == host.MonitorField,
               "a stored value reads back as another entry");
    if (!host.Password.contains(Separator))
        FUZZ_CHECK(back.Password == host.Password, "a stored password reads back as another");
    FUZZ_CHECK(again.FormatHostParams(i) == stored, "a value read back is stored differently");
    return 0;
}
