// Seconds removed at the start and end.
//
// The boxes keep their texts and the values their last numbers while trimming is
// switched off; only the look of the boxes follows the tick.
#include "app/Form1.h"

#include "app/controls/Colours.h"
#include "options/NumberEntry.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

const QString AtStart = QStringLiteral(" seconds at start");
const QString AtEnd = QStringLiteral(" seconds at end");

void openBox(QLineEdit* box, const OptionalInt16& value, const QString& ending)
{
    box->setEnabled(true);
    setBackColor(box, Colours::Entry);
    box->setToolTip(NumberEntry::removeTip(value, ending));
}

void closeBox(QLineEdit* box)
{
    box->setEnabled(false);
    setBackColor(box, Colours::ButtonFace());
}

// A box that has been edited always holds a number: an unreadable first text gives 0.
void readTrimBox(QLineEdit* box, OptionalInt16& value, const QString& ending)
{
    NumberEntry::readBox(*box, value, NumberEntry::WhenEmpty::BecomeZero);
    box->setToolTip(NumberEntry::removeTip(value, ending));
}

} // namespace

void Form1::chkTrim_Click()
{
    if (chkTrim->isChecked()) {
        openBox(txtMarkin, varMarkIn, AtStart);
        openBox(txtMarkout, varMarkOut, AtEnd);
    } else {
        closeBox(txtMarkin);
        closeBox(txtMarkout);
    }
}

void Form1::txtMarkin_Change()
{
    readTrimBox(txtMarkin, varMarkIn, AtStart);
}

void Form1::txtMarkout_Change()
{
    readTrimBox(txtMarkout, varMarkOut, AtEnd);
}
