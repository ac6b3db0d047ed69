#pragma once

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// A private folder tree for the YAPP targets: parent/rx is the receive
// directory, send/ holds the files the engine is given to send. After every
// input the tree is checked (parent holds nothing but rx, rx only plain files
// no larger than a received file can be, send/ untouched) and rx is emptied.
// It lives in the test's private folder when run-isolated.sh gave one.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The receive directory, as YAPPPath holds it.
    QByteArray receiveDirectory() const;
    // Writes a file into send/ and returns its path.
    QByteArray sendFile(const std::string& name, const QByteArray& contents);

    // Fails the input on anything found outside the receive directory, then
    // empties it. `largest` is the most a received file may hold.
    void checkAndClean(std::uintmax_t largest);

private:
    std::filesystem::path root;
    std::filesystem::path parent;
    std::filesystem::path receive;
    std::filesystem::path send;
    std::map<std::string, std::uintmax_t> sendFiles;
};
