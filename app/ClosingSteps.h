#pragma once

class Form1;

// What both ways out of the window do once the settings are saved (its own closing and
// the switch to the other program): the file-system object goes, an armed start is
// disarmed so it cannot fire into a window that is going away, the encoder is stopped
// and the folder dialog closed.
void releaseForClosing(Form1& form);
