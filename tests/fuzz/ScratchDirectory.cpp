/*
 * Gives a fuzz target its own folder tree with one place to receive into and one to send from, and
 * removes it at the end. sendFile records the size of each file it writes; checkAndClean compares
 * the tree with those records and with the fixed layout, then empties the receive directory for
 * the next round. A failed check aborts, so the destructor does not run and the tree stays on
 * disk.
 */
#include "ScratchDirectory.h"

#include "FuzzCheck.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::set<std::string> names(const fs::path& dir)
{
    std::set<std::string> out;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        out.insert(entry.path().filename().string());
    return out;
}

} // namespace

ScratchDirectory::ScratchDirectory()
{
    const char* privateTmp = std::getenv("MORVANE_TEST_TMP");
    const fs::path base = privateTmp != nullptr ? fs::path(privateTmp) : fs::temp_directory_path();
    std::string pattern = (base / "morvane-fuzz.XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with a
    // closing NUL; `root` is read back from it.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    FUZZ_CHECK(mkdtemp(buffer.data()) != nullptr, "cannot make a scratch folder");
    root = fs::path(buffer.data());
    parent = root / "parent";
    // The receive directory sits two levels below the root, so a received name that climbs by
    // "../" or "../../" still lands where checkAndClean looks.
    receive = parent / "rx";
    send = root / "send";
    fs::create_directories(receive);
    fs::create_directories(send);
}

ScratchDirectory::~ScratchDirectory()
{
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // must not leave a destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

QByteArray ScratchDirectory::receiveDirectory() const
{
    return QByteArray::fromStdString(receive.string());
}

QByteArray ScratchDirectory::sendFile(const std::string& name, const QByteArray& contents)
{
    const fs::path path = send / name;
    std::ofstream out(path, std::ios::binary);
    out.write(contents.constData(), contents.size());
    // Closing flushes the buffered bytes, so a write that fails late still shows in the check
    // below.
    out.close();
    FUZZ_CHECK(out.good(), "cannot write the file to send");
    // Writing the same name again replaces both the file and its recorded size.
    sendFiles[name] = std::uintmax_t(contents.size());
    return QByteArray::fromStdString(path.string());
}

void ScratchDirectory::checkAndClean(std::uintmax_t largest)
{
    FUZZ_CHECK((names(root) == std::set<std::string>{"parent", "send"}),
               "something was created beside the receive directory's parent");
    FUZZ_CHECK((names(parent) == std::set<std::string>{"rx"}),
               "something was created beside the receive directory");
    std::set<std::string> sent;
    for (const fs::directory_entry& entry : fs::directory_iterator(send)) {
        const std::string name = entry.path().filename().string();
        const auto known = sendFiles.find(name);
        FUZZ_CHECK(known != sendFiles.end(), "a file was created beside the file to send");
        FUZZ_CHECK(fs::file_size(entry.path()) == known->second, "the file to send was changed");
        sent.insert(name);
    }
    // Every name in `sent` was found in the records, so equal counts mean that none is missing.
    FUZZ_CHECK(sent.size() == sendFiles.size(), "the file to send was removed");

    for (const fs::directory_entry& entry : fs::directory_iterator(receive)) {
        // symlink_status looks at the entry itself, so a link is refused even when it points to a
        // plain file. file_size below would follow it.
        const fs::file_status status = fs::symlink_status(entry.path());
        FUZZ_CHECK(fs::is_regular_file(status),
                   "the receive directory holds something other than a plain file");
        FUZZ_CHECK(fs::file_size(entry.path()) <= largest,
                   "a received file is larger than a transfer may bring");
    }
    // Removal waits until every entry has passed, so a failed check leaves the received files in
    // place. The entries are plain files by now, which a non-recursive remove can delete.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(receive)) {
        fs::remove(entry.path(), error);
        FUZZ_CHECK(!error, "cannot empty the receive directory");
    }
}
