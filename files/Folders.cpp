// Choosing the input and output folders.
#include "app/Form1.h"

void Form1::cmdInput_Click()
{
}

void Form1::cmdOutput_Click()
{
}

