#pragma once

// Counts beeps instead of sounding them.
struct BeepCounter {
    int count = 0;
    void operator()() { ++count; }
};
