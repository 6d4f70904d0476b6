// The encoder's state in the caption; stop and reset.
#include "app/Form1.h"

void Form1::Encoder_OnStateChange(int)
{
}

void Form1::cmdStop_Click()
{
}

void Form1::cmdReset_Click()
{
}

