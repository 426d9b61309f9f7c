#pragma once

namespace folivo::cli {

// Named steps of a run where folivo-cli can be held: when FOLIVO_CLI_STOP_AT lists name
// (names separated by commas), the process stops itself there (SIGSTOP) until it is
// continued. A signal sent while it is held counts at the run's first look after that step:
// how the tests put a signal at each step of a run, and a way to attach a debugger at one.
void stopPoint(const char* name);

} // namespace folivo::cli
