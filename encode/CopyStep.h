#pragma once

class Form1;
class RunOutputs;
class RunWait;

// The copy step after the run: every selected file's output, under the name the run gave
// it, goes to the root of the chosen card. The copies run on a thread of their own while
// the window's events go on through the run's wait; the run's controls stay locked
// meanwhile. An output that cannot be copied is not copied and the others still are; a
// file on the card that is a source of the run is never replaced. Stop ends the copy
// after the file in hand, which is then copied whole or not at all. One message then
// lists each output not copied and why.
void copyOutputsToCard(Form1& form, RunWait& wait, const RunOutputs& outputs);
