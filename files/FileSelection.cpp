// Selecting files in the input list.
#include "app/Form1.h"

void Form1::File1_Click()
{
}

void Form1::File1_KeyPress(int)
{
}

void Form1::mnuRecalc_Click()
{
}

