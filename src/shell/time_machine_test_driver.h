#pragma once

namespace aurvane {

class StartupSequence;

// With AURVANE_TEST_VERSION_STORM set to a log path: once the writing window is up, types a character
// every few milliseconds, takes a version after each one and backs both databases up now and then,
// logging each completed step, so a test can kill the program in the middle of either.
void installVersionStorm(StartupSequence &startup);

} // namespace aurvane
