// The batch run: every selected file in turn.
#include "app/Form1.h"

void Form1::cmdStart_Click()
{
}

