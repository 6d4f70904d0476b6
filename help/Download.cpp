// Offering the encoder's download page.
#include "app/Form1.h"

void Form1::mnuDownload_Click()
{
}

