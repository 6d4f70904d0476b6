// Builds the window's controls at their places, with their texts and first state.
#include "app/Form1.h"

#include "app/controls/Accessibility.h"
#include "app/controls/ButtonPictures.h"
#include "app/controls/ClickLabel.h"
#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/OptionGroup.h"
#include "app/controls/Announcer.h"
#include "app/controls/PictureButton.h"
#include "app/controls/ReadOutLabel.h"
#include "app/controls/TextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace {

// Places a control by its twips.
template <typename Control>
Control* place(Control* control, int left, int top, int width, int height)
{
    // Each value is rounded on its own: 720, 3120, 6372, 315 become 48, 208, 425, 21 pixels. The
    // lower bound matters for tiny sizes only: 5 twips would round to 0 and the control would
    // vanish.
    control->setGeometry(twips(left), twips(top), qMax(1, twips(width)), qMax(1, twips(height)));
    return control;
}

// Works on a copy, so the base font stays as it was. Setting a point size replaces the pixel size
// the window's font carries, so headings follow the screen's resolution while the plain captions
// do not.
QFont headingFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    font.setPointSizeF(7.8);
    return font;
}

QLabel* label(QWidget* parent, const QString& caption, int left, int top, int width, int height,
              const QString& toolTip = QString())
{
    auto* control = place(new QLabel(caption, parent), left, top, width, height);
    // Labels show names from outside (files, volume labels): "<b>CARD</b>" is those characters.
    control->setTextFormat(Qt::PlainText);
    control->setToolTip(toolTip);
    return control;
}

// A label whose text the run or the options change: read out with its caption.
QLabel* readOut(QWidget* parent, const QString& caption, int left, int top, int width, int height,
                const QString& toolTip = QString())
{
    auto* control = place(new ReadOutLabel(caption, QString(), parent), left, top, width, height);
    // File names and volume labels can land in these labels too, so markup stays off as it does in
    // label.
    control->setTextFormat(Qt::PlainText);
    control->setToolTip(toolTip);
    return control;
}

QLineEdit* entryBox(QWidget* parent, int left, int top, int width, int height)
{
    auto* box = place(new QLineEdit(parent), left, top, width, height);
    // The trim and crop boxes start closed, in step with their check boxes, which start unchecked.
    box->setEnabled(false);
    // The style sheet below draws the border, so the built-in frame is not wanted as well.
    box->setFrame(false);
    // These boxes are only 13 pixels high, (200 * 2 + 15) / 30, border included; any margin would
    // take room from the digits.
    box->setTextMargins(0, 0, 0, 0);
    box->setContentsMargins(0, 0, 0, 0);
    // The frame turns black while the box has the focus: a keyboard user sees where the
    // typing goes in boxes too small for anything else. A box takes the focus only while
    // open, on the window's pale cyan, whatever the desktop's theme: black stands out
    // 19:1 on it, and 4.9:1 from the grey of the frame at rest.
    box->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #7a7a7a; padding: 0px; }"
                                      "QLineEdit:focus { border: 1px solid black; }"));
    setBackColor(box, Colours::ButtonFace());
    return box;
}

QPlainTextEdit* readOutBox(QWidget* parent, int left, int top, int width, int height)
{
    auto* box = place(new TextBox(parent), left, top, width, height);
    // A long path stays on one line and is reached by scrolling sideways. With both bars always
    // on, the room for text does not change as lines are added.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box for the next control instead of typing a tab into it.
    box->setTabChangesFocus(true);
    setBackColor(box, Colours::Entry);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    return place(new QCheckBox(caption, parent), left, top, width, height);
}

QFrame* progressMark(QWidget* parent, int x, int top, int bottom)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    // Takes the two ends rather than a height: from 4800 to 4900 are 100 twips, 7 pixels. The
    // width is given in pixels directly, so the mark is one pixel wide whatever the rounding does.
    line->setGeometry(twips(x), twips(top), 1, qMax(1, twips(bottom - top)));
    line->setVisible(false);
    return line;
}

// The window's controls keep the window's type size, whatever the desktop's: the window
// is of a fixed size, and a desktop's larger font for entry fields, lists or buttons (a
// theme gives them fonts of their own) would cut their text, as it cut the profile list's.
// Each control takes its parent's font as its own; the menus, the drop-down lists'
// pop-ups, the dialogs and message boxes, which have room, follow the desktop.
void keepTheWindowsFont(QWidget* parent)
{
    // children() holds direct children only, so the function calls itself for the levels below. A
    // control gets its font before its own children are visited, because they take theirs from it.
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // Objects that are no widgets, such as layouts, are passed over; a child that is a window
        // of its own is left out together with everything below it.
        if (!control || control->isWindow())
            continue;
        // Qt sets this attribute when a widget has been given a font by setFont. The headings, the
        // run buttons and the clock therefore keep their own sizes, and only controls without a
        // font of their own take the parent's.
        if (!control->testAttribute(Qt::WA_SetFont))
            control->setFont(parent->font());
        keepTheWindowsFont(control);
    }
}

// Names and descriptions a screen reader reads beside what the window shows, the captions
// tied to the boxes they name, and the order in which Tab goes through the controls: the
// window's own order, top down, the options' left column before their right one.
void describeForAccessibility(Form1& form, OptionGroup* passMode)
{
    using Accessibility::describe;
    // The picture buttons are created without a caption, so their names have to be given here.
    describe(form.cmdInput, QStringLiteral("input"));
    describe(form.cmdOutput, QStringLiteral("output"));
    describe(form.cmdReset, QStringLiteral("reset"), QStringLiteral("Stops the run and sets the encoder up afresh"));
    describe(form.cmdStart, QStringLiteral("encode"), QStringLiteral("Encodes the selected files with the chosen profile"));
    describe(form.cmdStop, QStringLiteral("stop"), QStringLiteral("Stops encoding the current file"));

    form.Label11->setBuddy(form.Text4);
    describe(form.Text4, QStringLiteral("My Folders"), QStringLiteral("The input and output folders"));
    form.Label8->setBuddy(form.File1);
    describe(form.File1, QStringLiteral("Files"),
             QStringLiteral("The media files of the input folder; Shift or Ctrl with the arrows and Space select several"));
    form.Label9->setBuddy(form.Text3);
    describe(form.Text3, QStringLiteral("My Files"), QStringLiteral("The files selected"));
    Accessibility::nameScrollBars(form.Text4, QStringLiteral("My Folders"));
    Accessibility::nameScrollBars(form.File1, QStringLiteral("Files"));
    Accessibility::nameScrollBars(form.Text3, QStringLiteral("My Files"));
    form.Label4->setBuddy(form.Combo1);
    describe(form.Combo1, QStringLiteral("Profile"), QStringLiteral("The encoder profile the files are encoded with"));

    describe(passMode, QStringLiteral("Pass mode"));
    passMode->tabToSelectedOption();
    describe(form.lblPassInfo, QStringLiteral("Pass mode information"));
    describe(form.chkCopytoStorage, QStringLiteral("copy"),
             QStringLiteral("Copies the outputs onto the chosen storage card after the run"));
    describe(form.chkTrim, QStringLiteral("trim"), QStringLiteral("Removes seconds at the start and at the end of each file"));
    describe(form.txtMarkin, QStringLiteral("trim start"), QStringLiteral("seconds removed at the start"));
    describe(form.txtMarkout, QStringLiteral("trim end"), QStringLiteral("seconds removed at the end"));
    // The audio program has none of these controls; their pointers are null there.
    if (form.isVideoProgram()) {
        describe(form.chkAudio, QStringLiteral("audio"), QStringLiteral("A pre-processing pass over the sound"));
        describe(form.chkVideo, QStringLiteral("video"), QStringLiteral("A pre-processing pass over the picture"));
        describe(form.chkCrop, QStringLiteral("crop"), QStringLiteral("Removes pixels at the edges of the picture"));
        describe(form.Combo2, QStringLiteral("Crop presets"));
        describe(form.txtCropTop, QStringLiteral("crop top"), QStringLiteral("pixels removed at the top"));
        describe(form.txtCropLeft, QStringLiteral("crop left"), QStringLiteral("pixels removed at the left"));
        describe(form.txtCropRight, QStringLiteral("crop right"), QStringLiteral("pixels removed at the right"));
        describe(form.txtCropBottom, QStringLiteral("crop bottom"), QStringLiteral("pixels removed at the bottom"));
    }
    describe(form.ProgressBar1, QStringLiteral("Progress"), QStringLiteral("How much of the current file is encoded"));
    form.Label19->setBuddy(form.txtTimer);
    describe(form.txtTimer, QStringLiteral("start time"), QStringLiteral("hours and minutes, hh:mm"));
    describe(form.frameOK, QStringLiteral("set"), QStringLiteral("Starts the run at the start time"));
    Accessibility::pressOnEnter(form.frameOK);

    // The list is the Tab order itself: a control that takes the focus belongs here at its place.
    // It comes to 18 controls in the audio program and 26 in the video program.
    QList<QWidget*> order{form.cmdInput, form.cmdOutput, form.Text4, form.File1, form.Text3, form.Combo1,
                          form.optOnePass, form.optTwoPass, form.lblPassInfo};
    // The video controls join only where they exist, so that no null pointer reaches setTabOrder.
    if (form.isVideoProgram())
        order << form.chkAudio << form.chkVideo;
    order << form.chkCopytoStorage << form.chkTrim << form.txtMarkin << form.txtMarkout;
    if (form.isVideoProgram())
        order << form.chkCrop << form.Combo2 << form.txtCropTop << form.txtCropLeft << form.txtCropRight
              << form.txtCropBottom;
    // Tab passes over hidden controls, so the last two count only while the timer panel is shown.
    order << form.cmdReset << form.cmdStart << form.cmdStop << form.txtTimer << form.frameOK;
    // Each call puts the second control right behind the first, so the pairs must be joined from
    // the front: a to b, then b to c. Starting at 1 gives every control but the first a
    // predecessor.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

void Form1::createControls()
{
    Accessibility::install();
    auto* area = new QWidget(this);
    // fixedOuterSize computes the window from the same two numbers; a change here has to be made
    // there too, or the area no longer fits the window.
    area->setFixedSize(twips(7116), twips(5628));
    setCentralWidget(area);
    // A narrow sans serif keeps the captions inside their small controls.
    QFont windowFont = area->font();
    // The families are tried in this order, with the desktop's own family as the last resort.
    windowFont.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("Arial"),
                            windowFont.family()});
    // Given in pixels because the controls' places are fixed in pixels: at a higher screen
    // resolution a point size would grow out of them.
    windowFont.setPixelSize(11);
    area->setFont(windowFont);
    area->setStyleSheet(QStringLiteral("QCheckBox, QRadioButton { spacing: 3px; }"));

    Label10 = label(area, QStringLiteral("1. Select Folders:"), 480, 120, 1692, 216,
                    QStringLiteral("Step 1: Use input/output buttons to select directories."));
    Label10->setFont(headingFont(windowFont));
    Label11 = label(area, QStringLiteral("My Folders:"), 4080, 120, 1212, 204, QStringLiteral("List of selected folders."));

    cmdInput = place(new PictureButton(&ButtonPictures::input, area), 480, 360, 1092, 300);
    cmdInput->setToolTip(QStringLiteral("Step 1a: Use input button to select input-directory."));
    cmdInput->setBackColor(Colours::FolderButton);
    cmdOutput = place(new PictureButton(&ButtonPictures::output, area), 1920, 360, 1092, 300);
    cmdOutput->setToolTip(QStringLiteral("Step 1b: Use output button to select output-directory."));
    cmdOutput->setBackColor(Colours::FolderButton);

    Text4 = readOutBox(area, 3600, 360, 3492, 732);

    Label8 = label(area, QStringLiteral("2. Select Files:"), 480, 720, 1692, 204,
                   QStringLiteral("Step 2: Select files. Use Ctrl-key to select multiple files."));
    Label8->setFont(headingFont(windowFont));

    File1 = place(new FileListBox(*m_services.drives, area), 0, 960, 3492, 1944);
    setBackColor(File1, Colours::Entry);

    Label9 = label(area, QStringLiteral("My Files:"), 4080, 1200, 1452, 204, QStringLiteral("List of selected files."));
    Text3 = readOutBox(area, 3600, 1440, 3492, 1524);

    Combo1 = place(new QComboBox(area), 720, 3120, 6372, 315);
    Combo1->setEditable(true);
    // Keeps Enter in the edit field from adding the typed text as an entry, which would upset the
    // order that fillProfileList gives the list: the profiles, then the reload entry.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Label4 = label(area, QStringLiteral("Profile:"), 120, 3180, 612, 252,
                   QStringLiteral("Default profile is ") + m_deliverable.ProfileFamily + QStringLiteral(" Medium"));

    Label13 = readOut(area, QStringLiteral("Run started"), 240, 3600, 1572, 204,
                      QStringLiteral("format: day-month, hh:mm:ss"));
    Label7 = readOut(area, QStringLiteral("Output file"), 2520, 3600, 4452, 204);

    // The two pass modes and their "?" are one group; see OptionGroup for its place.
    auto* passMode = new OptionGroup(area);
    passMode->setObjectName(QStringLiteral("passMode"));
    // The two options and the "?" are children of the group, so their places count from the
    // group's corner, not from the area's.
    optOnePass = place(new OptionButton(QStringLiteral("1-pass encoding"), passMode), 720, 3840, 1695, 200);
    optOnePass->setToolTip(QStringLiteral("click ? for info"));
    Label1 = readOut(area, QStringLiteral("Size"), 2520, 3840, 2532, 204);
    chkCopytoStorage = checkBox(area, QStringLiteral("copy"), 5040, 3840, 900, 252);
    Label12 = readOut(area, QStringLiteral("Storage card"), 6000, 3852, 1092, 204);

    lblPassInfo = place(new ClickLabel(QStringLiteral("?"), passMode), 770, 4080, 255, 200);
    lblPassInfo->setToolTip(QStringLiteral("click for info"));
    lblPassInfo->setFont(headingFont(windowFont));
    lblPassInfo->setCursor(Qt::PointingHandCursor);
    Label2 = readOut(area, QStringLiteral("Duration"), 2520, 4080, 2532, 204);
    chkTrim = checkBox(area, QStringLiteral("trim"), 5040, 4080, 612, 252);
    txtMarkin = entryBox(area, 6000, 4110, 440, 200);
    txtMarkin->setToolTip(QStringLiteral("remove seconds at start"));
    txtMarkout = entryBox(area, 6580, 4110, 440, 200);
    txtMarkout->setToolTip(QStringLiteral("remove seconds at end"));

    optTwoPass = place(new OptionButton(QStringLiteral("2-pass encoding"), passMode), 720, 4320, 1695, 200);
    optTwoPass->setToolTip(QStringLiteral("click ? for info"));
    // Chosen before connectHandlers runs, so this first state does not call optTwoPass_Click while
    // the window is still being built.
    optTwoPass->setChecked(true);
    Label3 = readOut(area, QStringLiteral("Bit rate"), 2520, 4320, 2532, 204);

    // In the audio program these pointers stay null, so code that both programs run has to test
    // the program or the pointer before using them.
    if (m_deliverable.hasVideo) {
        // The four crop boxes lie like the edges they stand for: left at x 400, top and bottom at
        // 424, right at 448. Each is 20 pixels wide, which leaves 4 pixels between the columns.
        txtCropTop = entryBox(area, 6360, 4350, 300, 200);
        chkCrop = checkBox(area, QStringLiteral("crop"), 5040, 4410, 612, 252);
        Combo2 = place(new QComboBox(area), 5040, 4430, 2052, 288);
        Combo2->setEditable(true);
        Combo2->setInsertPolicy(QComboBox::NoInsert);
        // The prompt is edit text and not an entry, so it cannot be picked from the list as a
        // preset.
        Combo2->setEditText(QStringLiteral("select cropping values"));
        // Hidden at first because it covers the crop boxes as well as chkCrop: it starts at x 336
        // and is 137 pixels wide, so it reaches x 472.
        Combo2->setVisible(false);
        txtCropLeft = entryBox(area, 6000, 4440, 300, 200);
        txtCropRight = entryBox(area, 6720, 4440, 300, 200);
        chkVideo = checkBox(area, QStringLiteral("video"), 1560, 4530, 732, 252);
        chkAudio = checkBox(area, QStringLiteral("audio"), 840, 4560, 732, 192);
        // Like the pass mode, this is set before the handlers are connected, so chkAudio_Click
        // does not run for it.
        chkAudio->setChecked(true);
    }
    Label5 = readOut(area, QStringLiteral("Status"), 2520, 4560, 2652, 204);
    if (m_deliverable.hasVideo)
        txtCropBottom = entryBox(area, 6360, 4570, 300, 200);

    ProgressBar1 = place(new QProgressBar(area), 240, 4800, 6732, 96);
    // The value is a percentage. QProgressBar ignores a value outside its range: 101 would leave
    // the bar as it stood.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The bar is only 6 pixels high, too low for text; the percentage has its own label, Label17.
    ProgressBar1->setTextVisible(false);
    // The marks stand just outside the bar, which covers x 16 to 464: this one falls on 15, the
    // right one on 465. A change to the bar's place or width means moving them too.
    Line1 = progressMark(area, 230, 4800, 4900);
    Line2 = progressMark(area, 6975, 4800, 4900);

    QFont runFont = windowFont;
    runFont.setPointSize(12);
    // The three buttons are 145 pixels wide and start at x 16, 168 and 320, which leaves 7 pixels
    // between them.
    cmdReset = place(new PictureButton(&ButtonPictures::reset, area), 240, 4920, 2172, 340);
    cmdStart = place(new PictureButton(&ButtonPictures::encode, area), 2520, 4920, 2172, 340);
    cmdStop = place(new PictureButton(&ButtonPictures::stop, area), 4800, 4920, 2172, 340);
    for (PictureButton* button : {cmdReset, cmdStart, cmdStop})
        button->setFont(runFont);

    Label6 = readOut(area, QStringLiteral("Summary"), 120, 5280, 4332, 204, QStringLiteral("format: day-month, hh:mm:ss"));
    // The summary takes the same strip as Label17 and Label16, so it must not be visible together
    // with their texts.
    Label6->setVisible(false);
    Label17 = readOut(area, QStringLiteral("Progress"), 240, 5280, 2172, 200);
    Label16 = readOut(area, QStringLiteral("Expected size"), 2520, 5280, 2172, 200);
    Label14 = label(area, QStringLiteral("Label14"), 3720, 5280, 732, 132);
    Label14->setVisible(false);
    Label15 = readOut(area, QStringLiteral("Time left"), 5400, 5280, 1692, 200);

    File2 = place(new FileListBox(*m_services.drives, area), 120, 4320, 492, 264);
    File2->setVisible(false);

    frameTimer = place(new QGroupBox(QStringLiteral("Timer"), area), 2400, 3480, 2412, 1332);
    // A group box does not paint its background by itself; without this the read-outs beneath
    // would show through the panel.
    frameTimer->setAutoFillBackground(true);
    QFont clockFont = windowFont;
    clockFont.setPointSizeF(9.6);
    lblClock = place(new ReadOutLabel(QStringLiteral("Time of day"), QStringLiteral("00:00:00"), frameTimer),
                     1116, 240, 936, 252);
    lblClock->setTextFormat(Qt::PlainText);
    lblClock->setFont(clockFont);
    txtTimer = place(new QLineEdit(QStringLiteral("00:00"), frameTimer), 1080, 480, 660, 288);
    txtTimer->setToolTip(QStringLiteral("format: hh:mm"));
    txtTimer->setFont(clockFont);
    // Wider than the 732 twips drawn for the original font: with ours "start time:" would
    // be cut to "start tim"; the room up to the entry holds it.
    Label19 = label(frameTimer, QStringLiteral("start time:"), 120, 500, 948, 252);
    frameOK = place(new QPushButton(QStringLiteral("set"), frameTimer), 1080, 840, 492, 280);
    // Hides the clock, the start time entry, its caption and the button as well, since all four
    // are children of the panel.
    frameTimer->setVisible(false);

    announcer = new Announcer(area);
    // Has to come after the last control is made and after the headings, run buttons and clock
    // have their fonts: a control added later would be missed.
    keepTheWindowsFont(area);

    nameControls();
    // Ties together controls from all over the window, so all of them must exist by now. The pass
    // mode group is handed over because the window has no field for it.
    describeForAccessibility(*this, passMode);

    // Overlap order: the crop presets over the crop box, the timer panel over everything.
    if (Combo2)
        Combo2->raise();
    // The last control raised lies on top, so this has to stay after the raising of Combo2.
    frameTimer->raise();

    Timer1 = new QTimer(this);
    // Both timers are only created and set to one second here; neither is started.
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
}

// A control missing from the table has no object name and is not found by one, so a new control
// needs an entry here. The pass mode group is named where it is made.
void Form1::nameControls()
{
    // Object names let tests and accessibility tools find a control by its name.
    const std::pair<QWidget*, const char*> controls[] = {
        {Label10, "Label10"}, {Label11, "Label11"}, {cmdInput, "cmdInput"}, {cmdOutput, "cmdOutput"},
        {Text4, "Text4"}, {Label8, "Label8"}, {File1, "File1"}, {Label9, "Label9"}, {Text3, "Text3"},
        {Combo1, "Combo1"}, {Label4, "Label4"}, {Label13, "Label13"}, {Label7, "Label7"},
        {optOnePass, "optOnePass"}, {Label1, "Label1"}, {chkCopytoStorage, "chkCopytoStorage"},
        {Label12, "Label12"}, {lblPassInfo, "lblPassInfo"}, {Label2, "Label2"}, {chkTrim, "chkTrim"},
        {txtMarkin, "txtMarkin"}, {txtMarkout, "txtMarkout"}, {optTwoPass, "optTwoPass"}, {Label3, "Label3"},
        {txtCropTop, "txtCropTop"}, {chkCrop, "chkCrop"}, {Combo2, "Combo2"}, {txtCropLeft, "txtCropLeft"},
        {txtCropRight, "txtCropRight"}, {chkVideo, "chkVideo"}, {chkAudio, "chkAudio"}, {Label5, "Label5"},
        {txtCropBottom, "txtCropBottom"}, {ProgressBar1, "ProgressBar1"}, {Line1, "Line1"}, {Line2, "Line2"},
        {cmdReset, "cmdReset"}, {cmdStart, "cmdStart"}, {cmdStop, "cmdStop"}, {Label6, "Label6"},
        {Label17, "Label17"}, {Label16, "Label16"}, {Label14, "Label14"}, {Label15, "Label15"},
        {File2, "File2"}, {frameTimer, "frameTimer"}, {lblClock, "lblClock"}, {txtTimer, "txtTimer"},
        {Label19, "Label19"}, {frameOK, "frameOK"},
    };
    for (const auto& [control, name] : controls) {
        // In the audio program the eight entries of the video controls are null and are passed
        // over.
        if (control)
            control->setObjectName(QString::fromLatin1(name));
    }
}
