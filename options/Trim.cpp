// Seconds removed at the start and end.
#include "app/Form1.h"

void Form1::chkTrim_Click()
{
}

void Form1::txtMarkin_Change()
{
}

void Form1::txtMarkout_Change()
{
}

