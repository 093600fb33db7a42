// Settings of the calling thread that a serial queue's worker asks for: a
// name debuggers and profilers show, and timer wake-ups as close to their
// deadlines as the system allows. Best effort; failures are ignored.
#pragma once

#include <string>

namespace camera::standin {

// Names the calling thread (cut to the 15 characters every system takes).
void nameCurrentThread(const std::string& label);

// Asks for the smallest timer slack the system grants the calling thread.
void requestPreciseWakeups();

}  // namespace camera::standin
