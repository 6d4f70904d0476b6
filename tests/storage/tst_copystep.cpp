// The copy step after a run: the outputs go to the chosen card, and what cannot be copied
// is listed in one message while every other output is still copied.
#include "FakeCards.h"
#include "encode/RunWindow.h"

#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "encode/RunWait.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using moratest::Fixture;

namespace {

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A window with a.avi and b.dat selected and the card in E chosen through the scan.
struct CopyRun {
    CopyRun() : cards(run.prefix())
    {
        run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
        run.addSource(Fixture::VcdDat, QStringLiteral("b.dat"));
        run.select({QStringLiteral("a.avi"), QStringLiteral("b.dat")});
    }
    Form1& form() { return run.form(); }

    QString chooseCard(bool readOnly = false)
    {
        const QString folder = cards.insert('E', QStringLiteral("CARD"), readOnly);
        run.boxes().queueAnswer(MsgAnswer::Yes);
        form().mnuCheckStorageCards_Click();
        if (form().strStorage != QLatin1String("E") || !form().chkCopytoStorage->isChecked())
            qFatal("the card in E was not chosen");
        run.boxes().clear();
        return folder;
    }

    RunWindow run{vidmoraConstants()};
    FakeCards cards;
};

// Grows the output once the encoder has written it, so that its copy takes a while.
void growOutputWhenWritten(RunWindow& run, const QString& output, qint64 bytes)
{
    QObject::connect(run.form().Encoder.get(), &wm::WMEncoder::OnStateChange, &run.form(), [&run, output, bytes](int state) {
        if (state != wm::WMENC_ENCODER_STOPPED)
            return;
        QFile file(run.outputFile(output));
        if (!file.resize(bytes))
            qFatal("cannot grow the output");
    });
}

// True while the copy step is under way and its bar shows a file partly copied.
bool copyUnderWay(Form1& form)
{
    const int bar = form.ProgressBar1->value();
    return RunWait::of(form) && !form.Line1->isHidden() && bar > 0 && bar < 100;
}

} // namespace

class CopyStepTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void outputsReachTheCard();
    void cardThatCannotTakeTheOutputs_data();
    void cardThatCannotTakeTheOutputs();
    void stoppedFileWithoutOutputIsListed();
    void sourceOnTheCardIsNeverReplaced();
    void windowGoesOnDuringALongCopy();
    void closingDuringTheCopyLeavesNoPartialFile();
};

void CopyStepTest::outputsReachTheCard()
{
    CopyRun c;
    const QString card = c.chooseCard();
    c.run.clickStart();

    QCOMPARE(c.run.boxes().texts(), QStringList());
    QCOMPARE(filesIn(card), (QStringList{"a.wmv", "b.wmv"}));
    for (const QString name : {"a.wmv", "b.wmv"})
        QCOMPARE(fileBytes(card + QLatin1Char('/') + name), fileBytes(c.run.outputFile(name)));
    QCOMPARE(c.form().ProgressBar1->value(), 0);
    QVERIFY(c.form().Line1->isHidden());
    // The run's controls are given back after the copy.
    QVERIFY(c.form().cmdStart->isEnabled());
    QVERIFY(c.form().mnuAudio->isEnabled());
    QVERIFY(c.form().mnuTimer->isEnabled());
    QVERIFY(!RunWait::of(c.form()));
}

void CopyStepTest::cardThatCannotTakeTheOutputs_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");   // a pattern
    QTest::newRow("another medium in E") << "other" << "drive E: now holds another medium than the card chosen";
    QTest::newRow("card taken out") << "empty" << "there is no card in drive E:";
    QTest::newRow("letter gone") << "gone" << "there is no card in drive E:";
    QTest::newRow("full card") << "full" << "not enough free space on the card \\(0\\.\\d\\d MB needed, 0\\.00 MB free\\)";
    QTest::newRow("write-protected card") << "readonly" << "the card is write-protected";
}

void CopyStepTest::cardThatCannotTakeTheOutputs()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);

    CopyRun c;
    const QString card = c.chooseCard(what == QLatin1String("readonly"));
    if (what == QLatin1String("full")) {
        auto fso = std::make_unique<SizedDrivesFso>(c.run.prefix().drives());
        fso->setSizes('E', 64000000.0, 1000.0);
        c.form().objFSO = std::move(fso);
    }
    // The letter changes while the files encode, before the copy.
    QString otherCard;
    c.run.onState(wm::WMENC_ENCODER_RUNNING, [&] {
        if (what == QLatin1String("other"))
            otherCard = c.cards.insert('E', QStringLiteral("OTHER"));
        else if (what == QLatin1String("empty"))
            c.cards.emptyReader('E');
        else if (what == QLatin1String("gone"))
            c.cards.remove('E');
    });
    c.run.clickStart();

    QCOMPARE(c.run.boxes().boxes().size(), 1);
    const auto box = c.run.boxes().boxes().first();
    QCOMPARE(box.title, QStringLiteral("Vidmora"));
    QCOMPARE(box.buttons, MsgButtons::OK);
    const QRegularExpression listing(QStringLiteral("^Not copied to the storage card:\r\na\\.wmv: %1\r\nb\\.wmv: %1$").arg(reason));
    QVERIFY2(listing.match(box.text).hasMatch(), qPrintable(box.text));
    QCOMPARE(filesIn(card), QStringList());
    if (!otherCard.isEmpty())
        QCOMPARE(filesIn(otherCard), QStringList());
    // The outputs themselves are there.
    QCOMPARE(filesIn(c.run.outputFolder()), (QStringList{"a.wmv", "b.wmv"}));
}

void CopyStepTest::stoppedFileWithoutOutputIsListed()
{
    CopyRun c;
    const QString card = c.chooseCard();
    // An output of an earlier run under the name of the file that is stopped.
    {
        QFile old(c.run.outputFile(QStringLiteral("b.wmv")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier run's output");
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    // The long file gets a picture analysis pass first, which the stop ends before the
    // encoding pass writes anything.
    c.run.addSource(Fixture::LongVob, QStringLiteral("b.vob"));
    c.run.select({QStringLiteral("a.avi"), QStringLiteral("b.vob")});
    Form1& form = c.form();
    form.intVideoPrePass = 1;
    QObject::connect(form.Encoder.get(), &wm::WMEncoder::OnStateChange, &form, [&](int state) {
        if (state == wm::WMENC_ENCODER_STARTING && form.Module1.strSourceFile == QLatin1String("b.vob"))
            form.cmdStop_Click();
    });
    c.run.clickStart();

    QCOMPARE(fileBytes(c.run.outputFile(QStringLiteral("b.wmv"))), QByteArray("an earlier run's output"));
    QCOMPARE(c.run.boxes().texts(),
             QStringList{QStringLiteral("Not copied to the storage card:\r\n"
                                        "b.wmv: no output was written (its file was stopped before any output was written)")});
    QCOMPARE(filesIn(card), QStringList{QStringLiteral("a.wmv")});
    QCOMPARE(fileBytes(card + QStringLiteral("/a.wmv")), fileBytes(c.run.outputFile(QStringLiteral("a.wmv"))));
}

void CopyStepTest::sourceOnTheCardIsNeverReplaced()
{
    CopyRun c;
    const QString card = c.chooseCard();
    // The sources lie on the card; CLIP.WMV gives CLIP.wmv, which on the card names the
    // source itself.
    QVERIFY(QFile::copy(moratest::mediaFixture(Fixture::Wmv), card + QStringLiteral("/CLIP.WMV")));
    QVERIFY(QFile::copy(moratest::mediaFixture(Fixture::Avi), card + QStringLiteral("/a.avi")));
    const QByteArray sourceBytes = fileBytes(card + QStringLiteral("/CLIP.WMV"));
    c.form().File1->setPath(QStringLiteral("E:\\"));
    c.run.select({QStringLiteral("CLIP.WMV"), QStringLiteral("a.avi")});
    c.run.clickStart();

    QCOMPARE(c.run.boxes().texts(),
             QStringList{QStringLiteral("Not copied to the storage card:\r\n"
                                        "CLIP.wmv: the card holds a source file of this run under that name (CLIP.WMV)")});
    QCOMPARE(fileBytes(card + QStringLiteral("/CLIP.WMV")), sourceBytes);
    QCOMPARE(filesIn(card), (QStringList{"CLIP.WMV", "a.avi", "a.wmv"}));
    QCOMPARE(fileBytes(card + QStringLiteral("/a.wmv")), fileBytes(c.run.outputFile(QStringLiteral("a.wmv"))));
}

void CopyStepTest::windowGoesOnDuringALongCopy()
{
    CopyRun c;
    const QString card = c.chooseCard();
    c.run.select({QStringLiteral("a.avi")});
    const qint64 bytes = 160LL << 20;
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), bytes);

    Form1& form = c.form();
    int startsSeen = 0;
    QObject::connect(form.Encoder.get(), &wm::WMEncoder::OnStateChange, &form, [&](int state) {
        startsSeen += state == wm::WMENC_ENCODER_STARTING;
    });
    int ticksDuringCopy = 0;
    QList<int> bar;
    bool runControlsLocked = true;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (!copyUnderWay(form))
            return;
        ++ticksDuringCopy;
        bar << form.ProgressBar1->value();
        runControlsLocked = runControlsLocked && !form.cmdStart->isEnabled() && !form.cmdReset->isEnabled()
                            && !form.File1->isEnabled() && !form.mnuAudio->isEnabled() && !form.mnuTimer->isEnabled();
        // A start while the copy runs (the timer's, or any handler's) begins nothing.
        form.cmdStart_Click();
    });
    watch.start();
    c.run.clickStart();
    watch.stop();

    QVERIFY2(ticksDuringCopy > 0, "no event was handled while the copy ran");
    QVERIFY(runControlsLocked);
    QCOMPARE(startsSeen, 1);
    QCOMPARE(c.run.boxes().texts(), QStringList());
    QCOMPARE(filesIn(card), QStringList{QStringLiteral("a.wmv")});
    QCOMPARE(QFileInfo(card + QStringLiteral("/a.wmv")).size(), bytes);
    QCOMPARE(fileBytes(card + QStringLiteral("/a.wmv")), fileBytes(c.run.outputFile(QStringLiteral("a.wmv"))));
    QVERIFY(form.cmdStart->isEnabled());
}

void CopyStepTest::closingDuringTheCopyLeavesNoPartialFile()
{
    CopyRun c;
    const QString card = c.chooseCard();
    c.run.select({QStringLiteral("a.avi")});
    const qint64 bytes = 160LL << 20;
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), bytes);

    Form1& form = c.form();
    bool closed = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (closed || !copyUnderWay(form))
            return;
        closed = true;
        form.close();
    });
    watch.start();
    c.run.clickStart();
    watch.stop();

    QVERIFY2(closed, "the copy ended before the window could be closed");
    // The close comes while the bar shows the file partly copied; the copy may just have
    // been completed by then. Either way the card holds no partial file and no temporary one.
    const QStringList onCard =
        QDir(card).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY2(onCard.isEmpty() || onCard == QStringList{QStringLiteral("a.wmv")}, qPrintable(onCard.join(' ')));
    if (!onCard.isEmpty())
        QCOMPARE(QFileInfo(card + QStringLiteral("/a.wmv")).size(), bytes);
}

QTEST_MAIN(CopyStepTest)
#include "tst_copystep.moc"
