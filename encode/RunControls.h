#pragma once

class Form1;

// Steps that the batch run and its copy step share.

// Locks what must not change under a run: the run buttons, the folders, the profile, the
// file list, the timer entry and the switch to the other program.
void lockRunControls(Form1& form);
// Gives them back, as the Stop handler does, without touching the encoder.
void releaseRunControls(Form1& form);
