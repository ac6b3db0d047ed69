#pragma once

// What the flags of a read (see InputCutter) do in the YAPP targets.
namespace YappFuzzFlags {
// A new connection before the read: the engine is reset.
constexpr unsigned NewConnection = 1;
// When no transfer runs, one is started again before the read.
constexpr unsigned Restart = 2;
} // namespace YappFuzzFlags
