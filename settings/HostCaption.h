#pragma once

#include "settings/SettingsStore.h"

#include <QString>

// How a host entry reads to the operator, alike in the Connect menu, Setup
// Hosts, the Macros dialog and the tab titles: its number (the one of its
// stored keys and of --connect, counted from 0), its name when it has one,
// its address and its kind.
class HostCaption {
public:
    // "node", "AGWPE" or "KISS".
    static QString kindText(SettingsStore::HostKind kind);
    // Entry i's host name (a serial TNC's device), with ":port" when another
    // entry in use has the same host name, so that the two differ.
    static QString address(const SettingsStore& store, int i);
    // "Home node (127.0.0.1)" for a named entry, else the address alone.
    static QString titled(const QString& name, const QString& address);
    // "0: Home node (127.0.0.1), AGWPE"; a free entry reads "3: (free entry)".
    static QString numbered(const SettingsStore& store, int i);
    // numbered() as a menu item's text: the number is the item's mnemonic
    // (entries 0 to 9), and an "&" of the name or address shows as typed.
    static QString menuText(const SettingsStore& store, int i);
};
