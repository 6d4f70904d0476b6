// Real batches on the window: the real engine encodes generated media files.
#include "RunWindow.h"

#include "app/controls/Colours.h"
#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "helpers/MediaCheck.h"
#include "helpers/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using moratest::Fixture;

namespace {

// An output as the handheld gets it: the profile's codecs, picture size and about the
// source's length.
void verifyOutput(const QString& path, bool video, double seconds)
{
    // A failed check returns from this helper only, so the calling test is marked as failed but
    // still runs on to its next statement.
    QVERIFY2(QFile::exists(path), qPrintable(path + " is missing"));
    const moratest::MediaFacts facts = moratest::probeMedia(path);
    QVERIFY2(facts.readable, qPrintable(facts.error));
    // The audio facts, like the video facts below, may be absent and are tested before they are
    // read.
    QVERIFY(facts.audio);
    QCOMPARE(facts.audio->codec, QStringLiteral("wmav2"));
    if (video) {
        QVERIFY(facts.video);
        QCOMPARE(facts.video->codec, QStringLiteral("wmv2"));
        QCOMPARE(facts.video->width, 320);
        QCOMPARE(facts.video->height, 240);
    } else {
        QVERIFY(!facts.video);
    }
    // The bound is strict: for a source of 4.0 s, a length between 3.4 s and 4.6 s passes.
    QVERIFY2(qAbs(facts.duration - seconds) < 0.6,
             qPrintable(QStringLiteral("%1 lasts %2 s, not %3 s").arg(path).arg(facts.duration).arg(seconds)));
}

// An earlier run's output under the name of a file that fails: larger than the new one
// would be, so that a file written over it in place would keep some of its bytes.
QByteArray olderOutput()
{
    // The text is 27 bytes long, so 80000 copies make 2,160,000 bytes. That exceeds even the 1440
    // kB a whole 60 s source takes at 192 Kbps.
    return QByteArray("older encoding of the clip|").repeated(80000);
}

// Thresholds instead of pure red, since lossy encoding shifts colours: a pixel of 200, 40, 40
// counts as red, one of 200, 120, 40 does not.
bool isRed(QRgb pixel) { return qRed(pixel) > 160 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

} // namespace

// QtTest calls the private slots in the order declared, initTestCase first, and takes a slot
// ending in _data as the source of rows for the test of that name. Each test builds its own
// RunWindow, so a row starts from a fresh start-up and not from the state the row before it left.
class BatchRunTest : public QObject {
    Q_OBJECT

private slots:
    // Sets what a default-constructed QLocale gives, for instance a decimal point as in the "1.41
    // MB" expected further down. QLocale::system() is not affected, which is why the start stamp
    // is matched for both clock formats.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void selectedFilesInListOrder_data();
    void selectedFilesInListOrder();
    void summaryLineWithTheClock_data();
    void summaryLineWithTheClock();
    void stopEndsOnlyTheCurrentFile();
    void failingFileEndsTheRun_data();
    void failingFileEndsTheRun();
    void checksRefuseMissingValues_data();
    void checksRefuseMissingValues();
    void trimAndCropReachTheOutputAndDoNotStay();
    void optionsSetThroughTheirControlsReachTheRun();
    void captionAndReadOutsFollowTheEncoder();
};

void BatchRunTest::selectedFilesInListOrder_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("encoded");
    // The names are given out of list order and b.vob is left out: the outputs must still come as
    // a, then c, with nothing made for b.
    QTest::newRow("two of three") << QStringList{"c.avi", "a.dat"} << QStringList{"a.wmv", "c.wmv"};
    QTest::newRow("all three") << QStringList{"b.vob", "c.avi", "a.dat"} << QStringList{"a.wmv", "b.wmv", "c.wmv"};
}

void BatchRunTest::selectedFilesInListOrder()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, encoded);

    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::VcdDat, QStringLiteral("a.dat"));
    run.addSource(Fixture::DvdVob, QStringLiteral("b.vob"));
    run.addSource(Fixture::Avi, QStringLiteral("c.avi"));
    // select() walks File1 and asks of each entry whether it is named, so the order of the names
    // in the row never reaches the window.
    run.select(selected);

    QStringList started;
    // Connected after start-up, so the slots the window connected there run first and Label7
    // already shows the file that is starting. One entry is added for each file started, which
    // records the order as well as the number.
    QObject::connect(run.form().Encoder.get(), &wm::WMEncoder::OnStateChange, &run.form(), [&](int state) {
        if (state == wm::WMENC_ENCODER_STARTING)
            started << run.form().Label7->text();
    });
    // Returns once no WindowRun is left for the form, so the checks below see a finished run. The
    // wait is limited to 300 s; running out of it fails the test but returns only from
    // clickStart().
    run.clickStart();

    QCOMPARE(run.boxes().texts(), QStringList());
    // Label7 names the output, not the source: for the first row the texts are "File: a.wmv" and
    // then "File: c.wmv".
    QStringList expectedStarts;
    for (const QString& name : encoded)
        expectedStarts << QStringLiteral("File: ") + name;
    QCOMPARE(started, expectedStarts);
    // The whole folder is compared, so an output of an unselected source or a leftover working
    // file fails here too.
    QCOMPARE(filesIn(run.outputFolder()), encoded);
    for (const QString& name : encoded)
        verifyOutput(run.outputFile(name), true, 4.0);

    // The window is back at rest.
    Form1& form = run.form();
    QVERIFY(form.cmdStart->isEnabled());
    QVERIFY(form.cmdReset->isEnabled());
    QVERIFY(form.File1->isEnabled());
    QVERIFY(form.Combo1->isEnabled());
    QVERIFY(form.mnuAudio->isEnabled());
    QVERIFY(form.mnuTimer->isEnabled());
    QCOMPARE(form.cmdInput->BackColor(), Colours::FolderButton);
    // The monitor timer must be off at rest, or it would go on refreshing the read-outs after the
    // run.
    QVERIFY(!form.Timer1->isActive());
    QVERIFY(!form.blnStopped);
    QCOMPARE(form.ProgressBar1->value(), 0);
    // isHidden() and not isVisible(): it tells whether the label itself is hidden, whatever the
    // state of its parents. The status label gives way to the summary in Label6.
    QVERIFY(form.Line1->isHidden());
    QVERIFY(form.Label5->isHidden());
    QVERIFY(!form.Label6->isHidden());
    QCOMPARE(form.Label7->text(), QString());
}

void BatchRunTest::summaryLineWithTheClock_data()
{
    // The clock stands at start until the encoder reports running and at end from then on, so the
    // two times in the summary do not depend on how long the encoding takes.
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    // The stamp's time of day is in the system's format: 24-hour or 12-hour clock.
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("summary");
    // The pattern takes 9:05:00 AM as well as 09:05:00, while the summary has one fixed form: a
    // 24-hour time with leading zeros.
    QTest::newRow("same day") << QDateTime(QDate(2026, 12, 14), QTime(9, 5, 0))
                              << QDateTime(QDate(2026, 12, 14), QTime(10, 17, 42))
                              << "^start: 14-12, 0?9:05:00( AM)?$"
                              << "Status: ready; start: 14-12, 09:05:00; end: 14-12, 10:17:42";
    // The end carries its own date, 1-1, and its 5.9 seconds are cut to 05, not rounded up to 06.
    QTest::newRow("past midnight") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 50))
                                   << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5, 900))
                                   << "^start: 31-12, (23|11):59:50( PM)?$"
                                   << "Status: ready; start: 31-12, 23:59:50; end: 1-1, 00:00:05";
    // Day and month are written without leading zeros, 5-3, although the time beside them has
    // them.
    QTest::newRow("single-digit day and month") << QDateTime(QDate(2027, 3, 5), QTime(8, 7, 3))
                                                << QDateTime(QDate(2027, 3, 5), QTime(8, 9, 0))
                                                << "^start: 5-3, 0?8:07:03( AM)?$"
                                                << "Status: ready; start: 5-3, 08:07:03; end: 5-3, 08:09:00";
}

void BatchRunTest::summaryLineWithTheClock()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, stamp);

    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
    run.select({QStringLiteral("a.avi")});
    // Must come before the click on Start, as the run takes its start time from this clock.
    run.clock().set(start);
    QString shownStamp;
    // The stamp is copied here because Label13 is emptied and hidden by the end of the run. It is
    // read before the clock moves on, so it can only show the start time.
    run.onState(wm::WMENC_ENCODER_RUNNING, [&] {
        shownStamp = run.form().Label13->text();
        run.clock().set(end);
    });
    run.clickStart();

    QVERIFY2(QRegularExpression(stamp).match(shownStamp).hasMatch(), qPrintable(shownStamp));
    // QTEST compares with the row's column of that name directly, so summary needs no QFETCH.
    QTEST(run.form().Label6->text(), "summary");
    // isVisible() also needs the window itself on screen, which the RunWindow constructor sees to
    // with show().
    QVERIFY(run.form().Label6->isVisible());
    QCOMPARE(run.form().Label13->text(), QString());
    QVERIFY(run.form().Label13->isHidden());
}

void BatchRunTest::stopEndsOnlyTheCurrentFile()
{
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::LongVob, QStringLiteral("a.vob"));
    run.addSource(Fixture::Avi, QStringLiteral("b.avi"));
    run.select({QStringLiteral("a.vob"), QStringLiteral("b.avi")});
    // The poll runs inside the event loop of clickStart() and removes itself after firing, so Stop
    // is clicked once. It needs no source name, as a.vob is the first file and reaches 2 s long
    // before its end.
    run.whenEncoded(2.0, [&] { QTest::mouseClick(run.form().cmdStop, Qt::LeftButton); });
    QStringList captions;
    QObject::connect(&run.form(), &QWidget::windowTitleChanged, [&](const QString& title) { captions << title; });
    run.clickStart();

    QCOMPARE(run.boxes().texts(), QStringList());
    // The stopped file is a complete, playable file of what was encoded before the Stop.
    const QString stopped = run.outputFile(QStringLiteral("a.wmv"));
    const moratest::MediaFacts facts = moratest::probeMedia(stopped);
    QVERIFY2(facts.readable, qPrintable(facts.error));
    // The lower bound leaves half a second below the 2.0 s already written at the click; the upper
    // one, under the source's 60 s, shows that the file was really cut short.
    QVERIFY2(facts.duration >= 1.5 && facts.duration < 50.0, qPrintable(QString::number(facts.duration)));
    QCOMPARE(moratest::decodeErrors(stopped), QString());
    // The run went on with the next file.
    verifyOutput(run.outputFile(QStringLiteral("b.wmv")), true, 4.0);
    // One for each file, whether stopped by the user or finished. The signal comes only when the
    // title changes, so two of them also mean that another caption stood in between.
    QCOMPARE(captions.count(QStringLiteral("Vidmora - stopped")), 2);
    QCOMPARE(filesIn(run.outputFolder()), (QStringList{"a.wmv", "b.wmv"}));
}

void BatchRunTest::failingFileEndsTheRun_data()
{
    // The type streamed into a row must be exactly the column's type, hence the int() around each
    // fixture; the test casts it back.
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("failsWhileEncoding");   // else refused before it is encoded
    QTest::addColumn<bool>("older");                // an earlier run's output has the file's output name
    // Whatever the source's extension, the output is b.wmv, so each row can be run with or without
    // an older file of that name.
    QTest::newRow("no media at all") << int(Fixture::NotMedia) << "b.mpg" << false << false;
    QTest::newRow("no media at all, over an older output") << int(Fixture::NotMedia) << "b.mpg" << false << true;
    QTest::newRow("headers followed by noise") << int(Fixture::CorruptAvi) << "b.avi" << false << false;
    // A sound file: its length is found, then the encoder refuses it for a profile with a
    // picture once the output is named.
    QTest::newRow("refused at the encoder's set-up, over an older output") << int(Fixture::Wav) << "b.wav" << false
                                                                           << true;
    // The source goes away under the encoder, as a card pulled from its reader: the
    // encoder ends the file by a failure and reports its stopped state all the same.
    QTest::newRow("failing while encoding") << int(Fixture::LongVob) << "b.vob" << true << false;
    QTest::newRow("failing while encoding, over an older output") << int(Fixture::LongVob) << "b.vob" << true << true;
}

void BatchRunTest::failingFileEndsTheRun()
{
    QFETCH(int, fixture);
    QFETCH(QString, name);
    QFETCH(bool, failsWhileEncoding);
    QFETCH(bool, older);

    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
    run.addSource(Fixture(fixture), name);
    run.addSource(Fixture::Avi, QStringLiteral("c.avi"));
    // The bad file stands between two good ones: a.avi shows that finished work is kept, c.avi
    // that the run goes no further.
    run.select({QStringLiteral("a.avi"), name, QStringLiteral("c.avi")});
    const QString olderPath = run.outputFile(QStringLiteral("b.wmv"));
    if (older) {
        // The block closes the file, so its bytes are on disk before the run begins.
        QFile file(olderPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(olderOutput()), olderOutput().size());
    }
    bool cut = false;
    // The name is needed because a.avi is encoded first and would itself pass the 1.0 s mark. cut
    // becomes true only if the source was really shortened to 524,288 bytes, so the comparison
    // after the run also shows that the failure was brought about as meant.
    if (failsWhileEncoding)
        run.whenEncoded(1.0, [&] { cut = QFile::resize(run.inputFile(name), 512 * 1024); }, name);
    run.clickStart();

    QCOMPARE(cut, failsWhileEncoding);
    // One message, naming the file as the user chose it; nothing reported as done for it.
    QCOMPARE(run.boxes().boxes().size(), 1);
    const ScriptedMessageBoxes::Box box = run.boxes().boxes().first();
    QCOMPARE(box.title, QStringLiteral("Vidmora"));
    QCOMPARE(box.buttons, MsgButtons::OK);
    // The message must give the path as the window knows it, under C:\In, and not the host folder
    // that stands for drive C.
    QVERIFY2(box.text.contains(QStringLiteral("C:\\In\\") + name), qPrintable(box.text));
    QVERIFY2(!box.text.contains(run.prefix().root()), qPrintable(box.text));

    // The earlier output stays; the failed one leaves nothing, and an older file of its
    // name is as it was; the later one is not made.
    QCOMPARE(filesIn(run.outputFolder()), older ? (QStringList{"a.wmv", "b.wmv"}) : QStringList{"a.wmv"});
    if (older)
        QVERIFY(fileBytes(olderPath) == olderOutput());
    verifyOutput(run.outputFile(QStringLiteral("a.wmv")), true, 4.0);

    // Stop and Reset have given the window back.
    Form1& form = run.form();
    // The bare title tells this end from an ordinary one, after which the caption stays at
    // "Vidmora - stopped". Label6 is empty too, so no summary is shown for a failed run.
    QCOMPARE(form.windowTitle(), QStringLiteral("Vidmora"));
    QVERIFY(form.cmdStart->isEnabled());
    QVERIFY(form.File1->isEnabled());
    QVERIFY(form.Combo1->isEnabled());
    QVERIFY(!form.Timer1->isActive());
    QVERIFY(!form.blnStopped);
    QCOMPARE(form.Label1->text(), QString());
    QCOMPARE(form.Label6->text(), QString());
    QCOMPARE(form.Label7->text(), QString());
    // The reset points the list at the program's folder, so the next run has to point it at C:\In
    // again before select() can find c.avi. The chosen profile is kept.
    QCOMPARE(form.File1->Path(), QStringLiteral("C:\\Program Files\\Vidmora"));
    QCOMPARE(form.Combo1->currentText(), run.profileName());

    // And usable: the next run encodes.
    run.boxes().clear();
    run.pointListsAtFolders();
    run.select({QStringLiteral("c.avi")});
    run.clickStart();
    QCOMPARE(run.boxes().texts(), QStringList());
    verifyOutput(run.outputFile(QStringLiteral("c.wmv")), true, 4.0);
}

void BatchRunTest::checksRefuseMissingValues_data()
{
    // allMargins and bothMarks tell whether every value of an option was given. One left out is
    // std::nullopt, which is not the same as 0.
    QTest::addColumn<bool>("cropTicked");
    QTest::addColumn<bool>("allMargins");
    QTest::addColumn<bool>("trimTicked");
    QTest::addColumn<bool>("bothMarks");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("outputs");

    const QStringList none;
    const QStringList encoded{"a.wmv"};
    QTest::newRow("crop, a margin never given") << true << false << false << true
                                                << QStringList{"Enter cropping values."} << none;
    // Values are missing for both options, yet a single message comes: the first refusal ends the
    // checks.
    QTest::newRow("crop is checked before trim") << true << false << true << false
                                                 << QStringList{"Enter cropping values."} << none;
    QTest::newRow("trim, a mark never given") << false << true << true << false
                                              << QStringList{"Enter trimming values."} << none;
    QTest::newRow("missing values of unticked options") << false << false << false << false << none << encoded;
    // Zero counts as a value given, so the ticked option passes and the file is encoded.
    QTest::newRow("trim of 0 and 0 passes") << false << true << true << true << none << encoded;
}

void BatchRunTest::checksRefuseMissingValues()
{
    QFETCH(bool, cropTicked);
    QFETCH(bool, allMargins);
    QFETCH(bool, trimTicked);
    QFETCH(bool, bothMarks);
    QFETCH(QStringList, outputs);

    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
    run.select({QStringLiteral("a.avi")});
    Form1& form = run.form();
    form.chkCrop->setChecked(cropTicked);
    form.chkTrim->setChecked(trimTicked);
    // The form's fields are set directly, past the text boxes. Three margins are always given, so
    // a single empty one is enough to refuse the run; the marks below work the same way.
    form.varCropTop = 0;
    form.varCropBottom = 0;
    form.varCropLeft = 0;
    form.varCropRight = allMargins ? OptionalInt16(0) : std::nullopt;
    form.varMarkIn = bothMarks ? OptionalInt16(0) : std::nullopt;
    form.varMarkOut = 0;
    // Works for a refused run as well, as the wait is only for the form to have no WindowRun.
    run.clickStart();

    QTEST(run.boxes().texts(), "messages");
    QCOMPARE(filesIn(run.outputFolder()), outputs);
    // A refused run leaves the companion item off until Stop or Reset.
    QCOMPARE(form.mnuAudio->isEnabled(), !outputs.isEmpty());
    QVERIFY(form.cmdStart->isEnabled());
}

void BatchRunTest::trimAndCropReachTheOutputAndDoNotStay()
{
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::BorderedVideo, QStringLiteral("framed.avi"));
    run.select({QStringLiteral("framed.avi")});
    Form1& form = run.form();

    form.chkTrim->setChecked(true);
    form.chkCrop->setChecked(true);
    // The marks are seconds cut from either end: the source lasts 3 s, so 3 - 1 - 1 leaves the 1.0
    // s checked below.
    form.varMarkIn = 1;
    form.varMarkOut = 1;
    // These margins match the source's red border, 40 px at the sides and 30 px at top and bottom,
    // so no red should be left at the edges.
    form.varCropLeft = 40;
    form.varCropRight = 40;
    form.varCropTop = 30;
    form.varCropBottom = 30;
    run.clickStart();
    QCOMPARE(run.boxes().texts(), QStringList());

    const QString trimmed = run.outputFile(QStringLiteral("framed.wmv"));
    verifyOutput(trimmed, true, 1.0);
    const QImage cropped = moratest::pictureAt(trimmed, 0.5);
    QVERIFY(!cropped.isNull());
    // One point near the middle of each edge, 3 px in from it: in a picture of 320 by 240 the last
    // column is 319 and the last row 239.
    for (const QPoint at : {QPoint(3, 120), QPoint(316, 120), QPoint(160, 3), QPoint(160, 236)})
        QVERIFY2(!isRed(cropped.pixel(at)), qPrintable(QStringLiteral("red at %1,%2").arg(at.x()).arg(at.y())));

    // The same sources serve the next run: with both options off it gets the whole file
    // and the whole picture.
    QFile::remove(trimmed);
    // Only the ticks are taken away. The marks and margins keep their values, so the run must go
    // by the boxes and not by the numbers behind them.
    form.chkTrim->setChecked(false);
    form.chkCrop->setChecked(false);
    run.clickStart();
    QCOMPARE(run.boxes().texts(), QStringList());
    verifyOutput(trimmed, true, 3.0);
    const QImage whole = moratest::pictureAt(trimmed, 1.0);
    QVERIFY(!whole.isNull());
    QVERIFY(isRed(whole.pixel(10, 120)));
    QVERIFY(isRed(whole.pixel(160, 10)));
    // The centre must not be red, or a picture red all over would pass the two checks above.
    QVERIFY(!isRed(whole.pixel(160, 120)));
}

void BatchRunTest::optionsSetThroughTheirControlsReachTheRun()
{
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::BorderedVideo, QStringLiteral("framed.avi"));
    run.select({QStringLiteral("framed.avi")});
    Form1& form = run.form();

    // Trimming ticked with no value ever typed refuses the run.
    form.chkTrim->setChecked(true);
    run.clickStart();
    QCOMPARE(run.boxes().texts(), QStringList{QStringLiteral("Enter trimming values.")});
    QCOMPARE(filesIn(run.outputFolder()), QStringList());
    // Left ticked, trimming would refuse the next run again, as its values are still missing.
    form.chkTrim->setChecked(false);
    run.boxes().clear();

    // A preset chosen from the list crops the borders away (48 px at every edge; the
    // borders are 40 px wide and 30 px high).
    form.chkCrop->setChecked(true);
    const int preset = form.Combo2->findText(QStringLiteral("Widescreen 2,20:1 (40%)"));
    QVERIFY(preset >= 0);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to reach the window's handling of a chosen preset.
    form.Combo2->setCurrentIndex(preset);
    emit form.Combo2->activated(preset);
    // Shows that the preset went through the text boxes, the same way typed margins go.
    QCOMPARE(form.txtCropLeft->text(), QStringLiteral("48"));
    run.clickStart();
    QCOMPARE(run.boxes().texts(), QStringList());

    const QString output = run.outputFile(QStringLiteral("framed.wmv"));
    verifyOutput(output, true, 3.0);
    const QImage picture = moratest::pictureAt(output, 1.0);
    QVERIFY(!picture.isNull());
    for (const QPoint at : {QPoint(3, 120), QPoint(316, 120), QPoint(160, 3), QPoint(160, 236)})
        QVERIFY2(!isRed(picture.pixel(at)), qPrintable(QStringLiteral("red at %1,%2").arg(at.x()).arg(at.y())));
}

void BatchRunTest::captionAndReadOutsFollowTheEncoder()
{
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::LongVob, QStringLiteral("a.vob"));
    run.select({QStringLiteral("a.vob")});
    Form1& form = run.form();
    form.mnuRecalc->setChecked(true);

    // Once the caption has gone round its four stages the file is stopped.
    QStringList captions;
    bool stopAsked = false;
    QObject::connect(&form, &QWidget::windowTitleChanged, &form, [&](const QString& title) {
        captions << title;
        // The title is added to the list before this test, so a plain "running" after a "running
        // ..." means that the second round has begun. stopAsked keeps later rounds from clicking
        // Stop again.
        if (!stopAsked && title == QLatin1String("Vidmora - running")
            && captions.contains(QStringLiteral("Vidmora - running ..."))) {
            stopAsked = true;
            // Put off to the event loop, so that Stop does not run inside the window's own change
            // of caption.
            QTimer::singleShot(0, form.cmdStop, [&] { QTest::mouseClick(form.cmdStop, Qt::LeftButton); });
        }
    });
    // The monitor ticks every 100 ms here as well as every second.
    QStringList readOuts;
    QList<int> bar;
    QTimer fastTicks;
    fastTicks.setInterval(100);
    QObject::connect(&fastTicks, &QTimer::timeout, &form, [&] {
        // Timer1 is active only while the window monitors a run; ticks before and after that would
        // record read-outs of a window at rest.
        if (!form.Timer1->isActive())
            return;
        form.Timer1_Timer();
        // The seven labels are joined into one line, so that a single pattern can demand that they
        // all fit at the same tick.
        readOuts << form.Label1->text() + QLatin1Char('|') + form.Label2->text() + QLatin1Char('|')
                        + form.Label3->text() + QLatin1Char('|') + form.Label5->text() + QLatin1Char('|')
                        + form.Label15->text() + QLatin1Char('|') + form.Label16->text() + QLatin1Char('|')
                        + form.Label17->text();
        bar << form.ProgressBar1->value();
    });
    // Started before the click because clickStart() does not return until the run is over; the
    // ticks arrive through its event loop.
    fastTicks.start();
    run.clickStart();
    fastTicks.stop();

    QCOMPARE(run.boxes().texts(), QStringList());
    // Guards the fixed positions read below: two captions at the start and two at the end.
    QVERIFY(captions.size() >= 4);
    QCOMPARE(captions.first(), QStringLiteral("Vidmora - starting"));
    QCOMPARE(captions.at(1), QStringLiteral("Vidmora - running"));
    QCOMPARE(captions.at(captions.size() - 2), QStringLiteral("Vidmora - stopping"));
    QCOMPARE(captions.last(), QStringLiteral("Vidmora - stopped"));
    const QStringList stages{"Vidmora - running", "Vidmora - running .", "Vidmora - running ..",
                             "Vidmora - running ..."};
    // Each caption between the fixed ones must be the stage after the one before it: "running" at
    // 0 is followed by "running ." at 1, and "running ..." at 3 wraps to (3 + 1) % 4 = 0. An
    // unknown caption gives -1, which would also lead to 0, so it is ruled out first.
    for (int i = 2; i < captions.size() - 2; ++i) {
        const int previous = stages.indexOf(captions.at(i - 1));
        QVERIFY2(previous >= 0 && captions.at(i) == stages.at((previous + 1) % 4), qPrintable(captions.join(" / ")));
    }
    QVERIFY2(stopAsked, qPrintable(captions.join(" / ")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Vidmora - stopped"));

    // The read-outs of a tick once the file is under way: the profile's 192 Kbps over the
    // source's 60 s make 1440 kB, shown in MB.
    const QRegularExpression encoding(QStringLiteral(
        "^Size: \\d+ kB\\|Duration: \\d+ s\\|Current bit rate: \\d+ Kbps\\|Status: encoding\\|time left: "
        "\\d\\d:\\d\\d:\\d\\d\\|expected file size: 1.41 MB\\|\\d+ % complete$"));
    // One fitting tick is enough, since ticks early or late in the run may show another status.
    bool sawEncoding = false;
    for (const QString& line : readOuts)
        sawEncoding = sawEncoding || encoding.match(line).hasMatch();
    QVERIFY2(sawEncoding, qPrintable(readOuts.join(QLatin1Char('\n'))));
    // The peak is taken because the bar is back at 0 after a run. The check before this one makes
    // sure there was a tick, so bar is not empty when the result of max_element is read.
    QVERIFY(*std::max_element(bar.begin(), bar.end()) > 0);
}

// The class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included here, after the class.
QTEST_MAIN(BatchRunTest)
#include "tst_batchrun.moc"
