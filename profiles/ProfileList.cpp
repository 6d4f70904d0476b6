// The profile list and the Current Profile view.
#include "app/Form1.h"

void Form1::Combo1_Click()
{
}

void Form1::mnuCurrentProfile_Click()
{
}

