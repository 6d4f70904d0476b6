#include "encode/RunControls.h"

#include "app/Form1.h"
#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"

#include <QAction>
#include <QComboBox>

void lockRunControls(Form1& form)
{
    form.mnuTimer->setEnabled(false);
    form.companionMenuItem()->setEnabled(false);
    form.cmdStart->setEnabled(false);
    form.cmdReset->setEnabled(false);
    form.cmdInput->setBackColor(Colours::RunButton);
    form.cmdOutput->setBackColor(Colours::RunButton);
    form.cmdInput->setEnabled(false);
    form.cmdOutput->setEnabled(false);
    form.Combo1->setEnabled(false);
    form.File1->setEnabled(false);
}

void releaseRunControls(Form1& form)
{
    form.companionMenuItem()->setEnabled(true);
    form.mnuTimer->setEnabled(true);
    form.cmdStart->setEnabled(true);
    form.cmdReset->setEnabled(true);
    form.cmdInput->setEnabled(true);
    form.cmdOutput->setEnabled(true);
    form.cmdInput->setBackColor(Colours::FolderButton);
    form.cmdOutput->setBackColor(Colours::FolderButton);
    form.Combo1->setEnabled(true);
    form.File1->setEnabled(true);
}
