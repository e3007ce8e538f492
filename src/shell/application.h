#pragma once

namespace aurvane {

// Sets up the application object, fonts and the start-up sequence, then runs the event loop.
int runApplication(int argc, char **argv);

} // namespace aurvane
