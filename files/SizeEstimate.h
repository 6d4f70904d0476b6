#pragma once

class Form1;

// What a click in the file list and a pick in the profile list do after their own
// steps: while "Calculate File Size" is checked, show the expected size of the
// clicked file in the status line under the busy pointer. A failing estimate leaves
// the status line empty; the remaining steps run all the same.
void showExpectedSizeWhenCalculating(Form1& form);
