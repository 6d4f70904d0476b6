// Pixels cropped at each edge (the video program only).
//
// Ticking "crop" opens the preset list over the crop area and hides the four boxes
// until a preset is chosen; the chosen preset fills the boxes, which the user can then
// edit. Unlike the trim boxes, a margin stays empty until its box holds a number, so
// a run cannot start cropping with a margin nobody gave.
#include "app/Form1.h"

#include "app/controls/Colours.h"
#include "conversion/CropPresets.h"
#include "options/NumberEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <array>

namespace {

const QString PresetPrompt = QStringLiteral("select cropping values");

// One margin box with the value it edits and the end of its tooltip.
struct CropBox {
    QLineEdit* box;
    OptionalInt16& value;
    QString ending;
};

// Top, bottom, left, right: the order in which the handlers treat the boxes.
std::array<CropBox, 4> cropBoxes(Form1& form)
{
    return {{
        {form.txtCropTop, form.varCropTop, QStringLiteral(" pixels at top")},
        {form.txtCropBottom, form.varCropBottom, QStringLiteral(" pixels at bottom")},
        {form.txtCropLeft, form.varCropLeft, QStringLiteral(" pixels at left")},
        {form.txtCropRight, form.varCropRight, QStringLiteral(" pixels at right")},
    }};
}

void readCropBox(const CropBox& margin)
{
    NumberEntry::readBox(*margin.box, margin.value, NumberEntry::WhenEmpty::StayEmpty);
    margin.box->setToolTip(NumberEntry::removeTip(margin.value, margin.ending));
}

} // namespace

void Form1::chkCrop_Click()
{
    const auto margins = cropBoxes(*this);
    if (!chkCrop->isChecked()) {
        // Texts, values and the boxes' visibility stay; a run reads only the tick.
        for (const CropBox& margin : margins) {
            margin.box->setEnabled(false);
            setBackColor(margin.box, Colours::ButtonFace());
            margin.box->setToolTip(QString());
        }
        return;
    }

    Combo2->clear();
    for (const CropPreset& preset : cropPresets())
        Combo2->addItem(preset.entry);
    Combo2->setEditText(PresetPrompt);
    Combo2->show();
    // The boxes come back when a preset has been chosen.
    for (const CropBox& margin : margins)
        margin.box->hide();
    for (const CropBox& margin : margins) {
        margin.box->setEnabled(true);
        setBackColor(margin.box, Colours::Entry);
        margin.box->setToolTip(NumberEntry::removeTip(margin.value, margin.ending));
    }
}

void Form1::Combo2_Click()
{
    // A keyboard user chose from the list: the keyboard goes on in its place.
    const bool listHadFocus = Combo2->hasFocus();
    const QString chosen = Combo2->currentText();
    const OptionalInt16 margin = presetMargin(chosen);
    if (chosen == cropPresetNone())
        chkCrop->setChecked(false);
    const QString text = margin ? QString::number(*margin) : QString();
    for (const CropBox& box : cropBoxes(*this)) {
        box.box->setText(text);
        // Setting an empty text reads nothing, so the preset's empty margin is put
        // into the value itself.
        box.value = margin;
    }
    for (const CropBox& box : cropBoxes(*this))
        box.box->show();
    // To the first margin ("custom" leaves all four to be typed), or to the crop box that
    // "none" has unticked; hidden while it has the focus, the list would hand the focus on
    // past the boxes.
    if (listHadFocus)
        (chkCrop->isChecked() ? static_cast<QWidget*>(txtCropTop) : chkCrop)->setFocus(Qt::TabFocusReason);
    Combo2->hide();
}

void Form1::txtCropTop_Change()
{
    readCropBox(cropBoxes(*this)[0]);
}

void Form1::txtCropBottom_Change()
{
    readCropBox(cropBoxes(*this)[1]);
}

void Form1::txtCropLeft_Change()
{
    readCropBox(cropBoxes(*this)[2]);
}

void Form1::txtCropRight_Change()
{
    readCropBox(cropBoxes(*this)[3]);
}
