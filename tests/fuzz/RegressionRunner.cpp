// Replays the saved inputs of one fuzz target through its entry point, without
// libFuzzer: the seed corpus and every input that once made the target fail.
// Extra arguments name further files or folders to replay. An invariant that
// breaks aborts the program, so the test fails with the input's name printed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsIn(const fs::path& place)
{
    std::vector<fs::path> files;
    std::error_code error;
    if (fs::is_regular_file(place, error)) {
        files.push_back(place);
    } else if (fs::is_directory(place, error)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(place)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int replay(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
    // An exact copy on the heap, so that a sanitizer sees a read past its end.
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> places = {MORVANE_FUZZ_CORPUS, MORVANE_FUZZ_REGRESSIONS};
    for (int i = 1; i < argc; ++i)
        places.emplace_back(argv[i]);

    const std::vector<fs::path> seeds = inputsIn(MORVANE_FUZZ_CORPUS);
    if (seeds.empty()) {
        std::fprintf(stderr, "no seed inputs in %s\n", MORVANE_FUZZ_CORPUS);
        return 1;
    }
    int count = 0;
    int failures = 0;
    for (const fs::path& place : places) {
        for (const fs::path& file : inputsIn(place)) {
            failures += replay(file);
            ++count;
        }
    }
    std::printf("%s: %d inputs replayed, %d unreadable\n", fs::path(argv[0]).filename().c_str(),
                count, failures);
    return failures == 0 ? 0 : 1;
}
