// Installing the shipped profiles; starting the profile editor.
#include "app/Form1.h"

void Form1::mnuProfileSetup_Click()
{
}

void Form1::mnuProfileEditor_Click()
{
}

