// Start-up and shutdown of the window.
#include "app/Form1.h"

void Form1::Form_Load()
{
}

void Form1::Form_Unload()
{
}
