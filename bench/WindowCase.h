#pragma once

// The window's reaction to the user (mora_bench_window, one process): a click on the
// 15-minute DVD file with the size estimate on, and Ctrl+A over 5,000 files.

#include <string>

namespace morabench {

// The case's title, as --case selects it.
inline const char* windowCaseTitle() { return "window reaction"; }

// Makes the DVD input if needed (under work), runs the window program and prints its figures.
void runWindowCase(const std::string& work);

} // namespace morabench
