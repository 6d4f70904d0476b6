// The expected output size of the clicked file.
#include "app/Form1.h"

void Form1::EstimateFileSize()
{
}
