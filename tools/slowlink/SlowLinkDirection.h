#pragma once

// The two lanes of a proxied connection. Up carries what the client (the
// terminal) writes towards the node; Down carries the node's answers back.
enum class SlowLinkDirection { Up, Down };
