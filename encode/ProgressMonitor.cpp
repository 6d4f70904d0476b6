// The progress monitor's tick.
#include "app/Form1.h"

void Form1::Timer1_Timer()
{
}

