// Pixels cropped at each edge.
#include "app/Form1.h"

void Form1::chkCrop_Click()
{
}

void Form1::Combo2_Click()
{
}

void Form1::txtCropTop_Change()
{
}

void Form1::txtCropBottom_Change()
{
}

void Form1::txtCropLeft_Change()
{
}

void Form1::txtCropRight_Change()
{
}

