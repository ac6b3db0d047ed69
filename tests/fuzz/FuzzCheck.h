#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant ends the run the way a crash does, so that libFuzzer
// keeps the input and the regression runner fails.
[[noreturn]] inline void FuzzFail(const char* file, int line, const char* condition,
                                  const char* what)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, what)                                                                \
    ((condition) ? void(0) : FuzzFail(__FILE__, __LINE__, #condition, what))
