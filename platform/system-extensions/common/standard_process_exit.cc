/*
 * Ends the process through std::exit, so atexit handlers still run.
 */
#include "system_extensions/standard_process_exit.h"

#include <cstdlib>

namespace sysext {

void StandardProcessExit::exit(int status) { std::exit(status); }

}  // namespace sysext
