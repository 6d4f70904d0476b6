// One- or two-pass encoding and the pre-processing streams.
#include "app/Form1.h"

void Form1::optOnePass_Click()
{
}

void Form1::optTwoPass_Click()
{
}

void Form1::chkAudio_Click()
{
}

void Form1::chkVideo_Click()
{
}

void Form1::lblPassInfo_Click()
{
}

