// Configures the encoder for the next source file.
#include "app/Form1.h"

void Form1::SetupEncoderForFile()
{
}

