// The settings file beside the program.
#include "app/Form1.h"

void Form1::EditFile()
{
}

void Form1::ReadFile()
{
}
