// The Info and About boxes.
#include "app/Form1.h"

void Form1::mnuInfo_Click()
{
}

void Form1::mnuAbout_Click()
{
}

