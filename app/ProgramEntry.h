#pragma once

struct Deliverable;

// Creates the main window of the given program, runs its load step, shows it and
// runs until it has been closed.
int runProgram(const Deliverable& deliverable, int argc, char** argv);
