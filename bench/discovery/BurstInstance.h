#pragma once

namespace plovaxen::bench {

// The instance under test (host 0 of bench_announcement_burst): the server, the multicast
// listener and the nearby-devices list, wired as the program wires them, on the system clock.
// Prints "ready <port>", then follows the driver's lines on standard input: "burst" (a flood
// starts: the list is emptied, so that its real peers must be found anew), "mark <label>" (note
// the memory and the peers listed) and "stop"; then prints its figures. Junk never answers, so
// every device it lists is one of the `peers` real ones.
int runBurstInstance(int peers);

}  // namespace plovaxen::bench
