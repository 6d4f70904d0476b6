// The main window as it is created, before start-up runs.
#include "app/Form1.h"
#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/PictureButton.h"
#include "helpers/TestWindow.h"
#include "helpers/Programs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

namespace {

// Builds the main window for the two programs, Vidmora and Sonmora, and compares its layout,
// starting values, menus, size handling and stacking order with figures written out by hand. Slots
// ending in _data fill a table, and QtTest runs the slot of the same base name once per row. A
// test makes its own TestWindow, so nothing a test changes in one window reaches the next row. The
// list below is shared: the layout table leaves these names out for Sonmora, and a separate test
// proves that they are absent there and present in Vidmora.
const QStringList videoOnlyControls = {"Combo2", "chkCrop", "txtCropTop", "txtCropBottom",
                                       "txtCropLeft", "txtCropRight", "chkAudio", "chkVideo"};

} // namespace

// QtTest finds the tests through the meta-object, so a new test must be declared under private
// slots to be run. A data slot must keep the exact name of its test plus _data, or the test runs
// without its rows.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void twipsToPixels_data();
    void twipsToPixels();
    void controlPlaces_data();
    void controlPlaces();
    void controlsOnlyTheVideoProgramHas_data();
    void controlsOnlyTheVideoProgramHas();
    void initialStatesThatHandlersRelyOn_data();
    void initialStatesThatHandlersRelyOn();
    void menusAndTheirMarks_data();
    void menusAndTheirMarks();
    void ownProgramsModeItemKeepsItsMark();
    void sizeIsHeldAfterResize();
    void sizeIsHeldAfterMinimizeAndRestore();
    void overlapOrder();
};

void Form1Test::twipsToPixels_data()
{
    // 15 twips to a pixel, to the nearest pixel. A whole number of twips is never exactly half
    // a pixel, so the rows either side of each half (7.5, 22.5, -7.5 ...) show which way it
    // goes; negative places (the folder dialog's tree above its top edge) round the same way
    // as their positive mirror.
    QTest::addColumn<int>("twipValue");
    // QTEST looks this column up by its name, so the text here and in twipsToPixels() must stay
    // the same.
    QTest::addColumn<int>("pixels");
    const struct {
        int twipValue, pixels;
    } rows[] = {
        {0, 0},      {1, 0},      {7, 0},      {8, 1},       {14, 1},     {15, 1},
        {22, 1},     {23, 2},     {30, 2},     {37, 2},      {38, 3},     {96, 6},
        {97, 6},     {98, 7},     {315, 21},   {1692, 113},  {7116, 474}, {5628, 375},
        {-1, 0},     {-7, 0},     {-8, -1},    {-10, -1},    {-15, -1},   {-20, -1},
        {-22, -1},   {-23, -2},   {-115, -8},  {-1692, -113},
    };
    // The input number doubles as the row name, so a failure shows which twip value went wrong and
    // a single value can be run alone.
    for (const auto& row : rows)
        QTest::newRow(qPrintable(QString::number(row.twipValue))) << row.twipValue << row.pixels;
}

void Form1Test::twipsToPixels()
{
    // QFETCH finds the column by the variable's name and needs the same type as addColumn was
    // given; renaming or retyping one side alone stops the test at run time.
    QFETCH(int, twipValue);
    QTEST(twips(twipValue), "pixels");
}

void Form1Test::controlPlaces_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    // The twip rectangle is carried along with the pixels so that the test can check both the real
    // control and the conversion from one row.
    QTest::addColumn<QRect>("twipRect");
    QTest::addColumn<QRect>("pixelRect");

    // Each control's place in twips as the window is laid out, and the pixels it must get:
    // worked by hand at 15 twips to a pixel, to the nearest pixel.
    const struct {
        const char* name;
        // Left, top, width and height are converted one by one; the right and bottom edges are not
        // converted themselves. For lblClock, left 1116 gives 74 and width 936 gives 62, so it
        // ends at 136, although its right edge of 2052 twips alone would round to 137.
        int twips[4];   // left, top, width, height
        int pixels[4];
    } places[] = {
        {"Label10", {480, 120, 1692, 216}, {32, 8, 113, 14}},
        {"Label11", {4080, 120, 1212, 204}, {272, 8, 81, 14}},
        {"cmdInput", {480, 360, 1092, 300}, {32, 24, 73, 20}},
        {"cmdOutput", {1920, 360, 1092, 300}, {128, 24, 73, 20}},
        {"Text4", {3600, 360, 3492, 732}, {240, 24, 233, 49}},
        {"Label8", {480, 720, 1692, 204}, {32, 48, 113, 14}},
        {"File1", {0, 960, 3492, 1944}, {0, 64, 233, 130}},
        {"Label9", {4080, 1200, 1452, 204}, {272, 80, 97, 14}},
        {"Text3", {3600, 1440, 3492, 1524}, {240, 96, 233, 102}},
        {"Combo1", {720, 3120, 6372, 315}, {48, 208, 425, 21}},
        {"Label4", {120, 3180, 612, 252}, {8, 212, 41, 17}},
        {"Label13", {240, 3600, 1572, 204}, {16, 240, 105, 14}},
        {"Label7", {2520, 3600, 4452, 204}, {168, 240, 297, 14}},
        {"optOnePass", {720, 3840, 1695, 200}, {48, 256, 113, 13}},
        {"Label1", {2520, 3840, 2532, 204}, {168, 256, 169, 14}},
        {"chkCopytoStorage", {5040, 3840, 900, 252}, {336, 256, 60, 17}},
        {"Label12", {6000, 3852, 1092, 204}, {400, 257, 73, 14}},
        {"lblPassInfo", {770, 4080, 255, 200}, {51, 272, 17, 13}},
        {"Label2", {2520, 4080, 2532, 204}, {168, 272, 169, 14}},
        {"chkTrim", {5040, 4080, 612, 252}, {336, 272, 41, 17}},
        {"txtMarkin", {6000, 4110, 440, 200}, {400, 274, 29, 13}},
        {"txtMarkout", {6580, 4110, 440, 200}, {439, 274, 29, 13}},
        {"optTwoPass", {720, 4320, 1695, 200}, {48, 288, 113, 13}},
        {"Label3", {2520, 4320, 2532, 204}, {168, 288, 169, 14}},
        {"txtCropTop", {6360, 4350, 300, 200}, {424, 290, 20, 13}},
        {"chkCrop", {5040, 4410, 612, 252}, {336, 294, 41, 17}},
        {"Combo2", {5040, 4430, 2052, 288}, {336, 295, 137, 19}},
        {"txtCropLeft", {6000, 4440, 300, 200}, {400, 296, 20, 13}},
        {"txtCropRight", {6720, 4440, 300, 200}, {448, 296, 20, 13}},
        {"chkVideo", {1560, 4530, 732, 252}, {104, 302, 49, 17}},
        {"chkAudio", {840, 4560, 732, 192}, {56, 304, 49, 13}},
        {"Label5", {2520, 4560, 2652, 204}, {168, 304, 177, 14}},
        {"txtCropBottom", {6360, 4570, 300, 200}, {424, 305, 20, 13}},
        {"ProgressBar1", {240, 4800, 6732, 96}, {16, 320, 449, 6}},
        {"cmdReset", {240, 4920, 2172, 340}, {16, 328, 145, 23}},
        {"cmdStart", {2520, 4920, 2172, 340}, {168, 328, 145, 23}},
        {"cmdStop", {4800, 4920, 2172, 340}, {320, 328, 145, 23}},
        {"Label6", {120, 5280, 4332, 204}, {8, 352, 289, 14}},
        {"Label17", {240, 5280, 2172, 200}, {16, 352, 145, 13}},
        {"Label16", {2520, 5280, 2172, 200}, {168, 352, 145, 13}},
        {"Label14", {3720, 5280, 732, 132}, {248, 352, 49, 9}},
        {"Label15", {5400, 5280, 1692, 200}, {360, 352, 113, 13}},
        {"File2", {120, 4320, 492, 264}, {8, 288, 33, 18}},
        {"frameTimer", {2400, 3480, 2412, 1332}, {160, 232, 161, 89}},
        {"lblClock", {1116, 240, 936, 252}, {74, 16, 62, 17}},
        {"txtTimer", {1080, 480, 660, 288}, {72, 32, 44, 19}},
        {"Label19", {120, 500, 948, 252}, {8, 33, 63, 17}},
        {"frameOK", {1080, 840, 492, 280}, {72, 56, 33, 19}},
    };
    // The same table serves both programs, so a control they share must sit at the same place in
    // each window.
    for (const QString& program : {QStringLiteral("Vidmora"), QStringLiteral("Sonmora")}) {
        for (const auto& place : places) {
            const QString name = QString::fromLatin1(place.name);
            // These controls do not exist in Sonmora, and a row for one would fail at the lookup
            // in controlPlaces().
            if (program == QLatin1String("Sonmora") && videoOnlyControls.contains(name))
                continue;
            // The program is part of the row name because a shared control gets two rows, which
            // would otherwise carry the same name.
            QTest::newRow(qPrintable(program + QLatin1Char(' ') + name))
                << program << name
                << QRect(place.twips[0], place.twips[1], place.twips[2], place.twips[3])
                << QRect(place.pixels[0], place.pixels[1], place.pixels[2], place.pixels[3]);
        }
    }
}

void Form1Test::controlPlaces()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QRect, twipRect);
    QFETCH(QRect, pixelRect);
    TestWindow window(byTitle(program));
    Form1& form = window.form();
    // The search goes by object name and descends into nested containers, so controls inside a
    // panel are found as well. It gives null when there is no match; the check on the next line
    // then leaves the test before the pointer is used.
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // geometry() is relative to the control's parent, so the figures for a control inside a panel
    // count from that panel's corner and not from the window's.
    QCOMPARE(control->geometry(), pixelRect);
    // The hand-worked pixels agree with the conversion the window uses.
    const QRect converted(twips(twipRect.left()), twips(twipRect.top()), twips(twipRect.width()), twips(twipRect.height()));
    QCOMPARE(converted, pixelRect);
}

void Form1Test::controlsOnlyTheVideoProgramHas_data()
{
    QTest::addColumn<QString>("name");
    // Takes its rows from the list that controlPlaces_data() skips for Sonmora, so a name added
    // there drops out of the layout check only if it is really missing from that window.
    for (const QString& name : videoOnlyControls)
        QTest::newRow(qPrintable(name)) << name;
}

void Form1Test::controlsOnlyTheVideoProgramHas()
{
    QFETCH(QString, name);
    TestWindow window(vidmoraConstants());
    Form1& video = window.form();
    // The second form borrows the services of the first window. It is declared after that window
    // and so destroyed before it, an order that must stay while the services are shared.
    Form1 audio(sonmoraConstants(), window.services());
    QVERIFY(video.findChild<QWidget*>(name));
    QVERIFY(!audio.findChild<QWidget*>(name));
}

void Form1Test::initialStatesThatHandlersRelyOn_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Vidmora") << "Vidmora";
    QTest::newRow("Sonmora") << "Sonmora";
}

// Checks the values a new window holds before anyone touches it. No handler is run here, so a
// failure points at the way the window is built.
void Form1Test::initialStatesThatHandlersRelyOn()
{
    QFETCH(QString, program);
    TestWindow window(byTitle(program));
    Form1& form = window.form();

    QCOMPARE(form.windowTitle(), program);
    // Two-pass is the starting choice, and both buttons are checked so that a window with neither
    // or both set would fail.
    QVERIFY(form.optTwoPass->isChecked());
    QVERIFY(!form.optOnePass->isChecked());
    QVERIFY(!form.chkTrim->isChecked());
    QVERIFY(!form.chkCopytoStorage->isChecked());
    QCOMPARE(form.chkCopytoStorage->text(), QStringLiteral("copy"));
    // The two trim boxes start locked, empty and in the button-face colour, which matches chkTrim
    // being off.
    for (QLineEdit* box : {form.txtMarkin, form.txtMarkout}) {
        QVERIFY(!box->isEnabled());
        QVERIFY(box->text().isEmpty());
        QCOMPARE(BackColor(box), Colours::ButtonFace());
    }
    QCOMPARE(form.txtMarkin->toolTip(), QStringLiteral("remove seconds at start"));
    QCOMPARE(form.txtMarkout->toolTip(), QStringLiteral("remove seconds at end"));
    // The profile family comes from the form's own deliverable, so the expected text follows the
    // program under test instead of being written out twice.
    QCOMPARE(form.Label4->toolTip(), QStringLiteral("Default profile is ") + form.deliverable().ProfileFamily + QStringLiteral(" Medium"));

    QCOMPARE(form.cmdInput->BackColor(), Colours::FolderButton);
    QCOMPARE(form.cmdOutput->BackColor(), Colours::FolderButton);
    QCOMPARE(BackColor(form.File1), Colours::Entry);
    QCOMPARE(BackColor(form.Text3), Colours::Entry);
    QCOMPARE(BackColor(form.Text4), Colours::Entry);

    // Hidden at first: the summary, the bit-rate holder, the output list, the timer
    // panel and the progress marks.
    for (QWidget* hidden : std::initializer_list<QWidget*>{form.Label6, form.Label14, form.File2, form.frameTimer, form.Line1, form.Line2})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // The holder starts with its own name as text, not with a number or an empty string, so code
    // reading it must reckon with that until a value is stored.
    QCOMPARE(form.Label14->text(), QStringLiteral("Label14"));
    QCOMPARE(form.ProgressBar1->minimum(), 0);
    QCOMPARE(form.ProgressBar1->maximum(), 100);
    QCOMPARE(form.ProgressBar1->value(), 0);
    QCOMPARE(form.txtTimer->text(), QStringLiteral("00:00"));
    QCOMPARE(form.lblClock->text(), QStringLiteral("00:00:00"));
    QCOMPARE(form.frameOK->text(), QStringLiteral("set"));

    // Both timers are set to one second (1000 ms) but must not be running yet.
    for (QTimer* timer : {form.Timer1, form.Timer2}) {
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 1000);
    }
    QVERIFY(!form.Encoder);
    // QCOMPARE needs the same type on both sides, hence the cast of the zero to qint16.
    QCOMPARE(form.intAudioPrePass, qint16(0));
    // An empty optional means that no mark has been set, which is different from a mark at zero.
    QVERIFY(!form.varMarkIn.has_value());
    QVERIFY(form.strProfileName.isEmpty());

    // Sonmora has none of the controls checked below, so they may be touched only behind this
    // test.
    if (form.isVideoProgram()) {
        QVERIFY(form.chkAudio->isChecked());
        QVERIFY(form.chkAudio->isEnabled());
        QVERIFY(!form.chkVideo->isChecked());
        QVERIFY(form.chkVideo->isEnabled());
        QVERIFY(!form.chkCrop->isChecked());
        // isHidden() tells whether the control itself was hidden. isVisible() would not do, as it
        // is also false for ordinary controls while their window is not shown.
        QVERIFY(form.Combo2->isHidden());
        QCOMPARE(form.Combo2->count(), 0);
        // The list is still empty, so this text can come only from the combo's edit line; a combo
        // without one would report an empty string.
        QCOMPARE(form.Combo2->currentText(), QStringLiteral("select cropping values"));
        for (QLineEdit* box : {form.txtCropTop, form.txtCropBottom, form.txtCropLeft, form.txtCropRight}) {
            QVERIFY(!box->isEnabled());
            QVERIFY(box->toolTip().isEmpty());
        }
    }
}

void Form1Test::menusAndTheirMarks_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("audioMarked");
    QTest::addColumn<bool>("videoMarked");
    QTest::newRow("Vidmora") << "Vidmora" << false << true;
    QTest::newRow("Sonmora") << "Sonmora" << true << false;
}

void Form1Test::menusAndTheirMarks()
{
    QFETCH(QString, program);
    QFETCH(bool, audioMarked);
    QFETCH(bool, videoMarked);
    TestWindow window(byTitle(program));
    Form1& form = window.form();

    QStringList menus;
    for (QAction* menu : form.menuBar()->actions())
        menus << menu->text();
    // The extra parentheses keep the macro from splitting the braced list at its commas. The order
    // of the menus counts as well as their names.
    QCOMPARE(menus, (QStringList{"Settings", "Mode", "Help"}));

    // Collects the texts in menu order. They are compared whole, so an added, missing or moved
    // entry fails the test, and so does a changed letter.
    auto captions = [](QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    };
    QCOMPARE(captions(form.mnuProfile), (QStringList{"Current Profile", "Profile Setup", "Profile Editor",
                                                     "Storage Cards", "Calculate File Size", "Timer"}));
    QCOMPARE(captions(form.mnuMode), (QStringList{"Audio", "Video"}));
    QCOMPARE(captions(form.mnuHelp), (QStringList{"Info", "Download Windows Media Encoder 9 Series", "About"}));
    QVERIFY(!form.mnuRecalc->isChecked());
    QVERIFY(!form.mnuTimer->isChecked());
    // The mark sits on the mode that the running program itself provides: Video in Vidmora, Audio
    // in Sonmora.
    QCOMPARE(form.mnuAudio->isChecked(), audioMarked);
    QCOMPARE(form.mnuVideo->isChecked(), videoMarked);
}

void Form1Test::ownProgramsModeItemKeepsItsMark()
{
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    // trigger() acts as a click on the entry. Vidmora starts with this entry marked, and choosing
    // it again must not move the mark to Audio.
    form.mnuVideo->trigger();
    form.mnuVideo->trigger();
    QVERIFY(form.mnuVideo->isChecked());
    QVERIFY(!form.mnuAudio->isChecked());
}

void Form1Test::sizeIsHeldAfterResize()
{
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    form.show();
    // The size is read only after the window system has shown the window, because it may still
    // change before that.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize fixed = form.size();
    // The whole form is compared with fixedOuterSize(), while the converted twip size applies to
    // the central widget alone; QMainWindow lays out its menu bar outside that widget.
    QCOMPARE(fixed, form.fixedOuterSize());
    // 7116 x 5628 twips: 474.4 x 375.2 pixels.
    QCOMPARE(form.centralWidget()->size(), QSize(474, 375));
    // Tries a larger size first and a smaller one afterwards, so that both directions are held.
    form.resize(800, 700);
    QCOMPARE(form.size(), fixed);
    form.setGeometry(10, 10, 200, 100);
    // Polls instead of comparing at once, since a geometry change may be settled by later window
    // events.
    QTRY_COMPARE(form.size(), fixed);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
}

void Form1Test::sizeIsHeldAfterMinimizeAndRestore()
{
    TestWindow window(sonmoraConstants());
    Form1& form = window.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.showMinimized();
    // Minimizing and restoring go through the window system and may finish later, so both states
    // are waited for before going on.
    QTRY_VERIFY(form.isMinimized());
    form.showNormal();
    QTRY_VERIFY(!form.isMinimized());
    QCOMPARE(form.size(), form.fixedOuterSize());
    // The round trip must not have brought up a message box either.
    QVERIFY(window.boxes().boxes().isEmpty());
}

void Form1Test::overlapOrder()
{
    TestWindow window(vidmoraConstants());
    Form1& form = window.form();
    // Qt keeps child widgets in stacking order, and raise() moves one to the end of this list. The
    // timer panel must come last because it lies over other controls: it covers 160 to 321 across
    // and 232 to 321 down, where Label1 at 168, 256 also sits.
    const QObjectList siblings = form.centralWidget()->children();
    // Later siblings lie above earlier ones.
    QCOMPARE(siblings.last(), static_cast<QObject*>(form.frameTimer));
    // Combo2 shares its place with the crop controls: it spans 336 to 473 across and 295 to 314
    // down, and txtCropLeft starts at 400, 296. It has to lie above them to cover them when shown.
    QVERIFY(siblings.indexOf(form.Combo2) > siblings.indexOf(form.chkCrop));
    for (QWidget* box : {form.txtCropTop, form.txtCropBottom, form.txtCropLeft, form.txtCropRight})
        QVERIFY(siblings.indexOf(form.Combo2) > siblings.indexOf(box));
}

// The widgets need a full application object, which this macro creates before running the slots.
// The moc file must be included after it because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
