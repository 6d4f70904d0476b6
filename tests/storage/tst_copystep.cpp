// The copy step after a run: the outputs go to the chosen card, and what cannot be copied
// is listed in one message while every other output is still copied.
#include "CardChoosing.h"

#include "app/controls/FileListBox.h"
#include "app/controls/PictureButton.h"
#include "encode/WindowRun.h"
#include "helpers/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QProgressBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>
#include <unistd.h>

using moratest::Fixture;

namespace {

// A window with a.avi and b.dat selected and the card in E chosen through the scan.
struct CopyRun {
    CopyRun() : cards(run.prefix())
    {
        run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
        run.addSource(Fixture::VcdDat, QStringLiteral("b.dat"));
        run.select({QStringLiteral("a.avi"), QStringLiteral("b.dat")});
    }
    Form1& form() { return run.form(); }

    QString chooseCard(bool readOnly = false) { return chooseCardInE(run, cards, readOnly); }

    RunWindow run{vidmoraConstants()};
    FakeCards cards;
};

// Grows the output once the encoder has written it, so that its copy takes a while.
void growOutputWhenWritten(RunWindow& run, const QString& output, qint64 bytes)
{
    QObject::connect(run.form().Encoder.get(), &wm::WMEncoder::OnStateChange, &run.form(), [&run, output, bytes](int state) {
        if (state != wm::WMENC_ENCODER_STOPPED || run.form().Module1.strOutputFile != output)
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
    return WindowRun::of(form) && !form.Line1->isHidden() && bar > 0 && bar < 100;
}

// Every file gets a picture analysis pass first; the named source is stopped as it starts,
// so its encoding pass never writes anything.
void stopInTheAnalysisPass(Form1& form, const QString& source)
{
    form.intVideoPrePass = 1;
    QObject::connect(form.Encoder.get(), &wm::WMEncoder::OnStateChange, &form, [&form, source](int state) {
        if (state == wm::WMENC_ENCODER_STARTING && form.Module1.strSourceFile == source)
            form.cmdStop_Click();
    });
}

// Holds the copy of the named output after its first piece while the window's thread runs
// an action; the copy goes on once the action has returned. It outlives the file-system
// object that sets it on the copy, which the window drops when it closes.
class Hold {
public:
    Hold(Form1& form, QString output, std::function<void()> action)
        : m_form(form), m_output(std::move(output)), m_action(std::move(action)) {}
    bool held() const { return m_held.load(); }
    const QString& output() const { return m_output; }

    // On the copying thread, after a piece has been written.
    void pieceWritten()
    {
        if (m_held.exchange(true))
            return;
        QSemaphore ran;
        QMetaObject::invokeMethod(&m_form, [this, &ran] {
            m_action();
            ran.release();
        }, Qt::QueuedConnection);
        if (!ran.tryAcquire(1, 60000))
            qFatal("the window did not run the action while the copy was held");
    }

private:
    Form1& m_form;
    const QString m_output;
    const std::function<void()> m_action;
    std::atomic<bool> m_held{false};
};

// The window's file-system object, except that the copy of the hold's output is held.
class HeldCopy : public FileSystemObject {
public:
    HeldCopy(const DriveMap& drives, std::shared_ptr<Hold> hold) : FileSystemObject(drives), m_hold(std::move(hold)) {}

    WholeFileCopy PrepareCopy(const QString& source, const QString& destination) const override
    {
        WholeFileCopy copy = FileSystemObject::PrepareCopy(source, destination);
        if (destination.section(QLatin1Char('\\'), -1) == m_hold->output())
            copy.setAfterEachPiece([hold = m_hold](qint64, qint64) { hold->pieceWritten(); });
        return copy;
    }

private:
    const std::shared_ptr<Hold> m_hold;
};

// Makes the window's file-system object hold the copy of the output while the action runs.
std::shared_ptr<Hold> holdCopy(RunWindow& run, const QString& output, std::function<void()> action)
{
    auto hold = std::make_shared<Hold>(run.form(), output, std::move(action));
    run.form().objFSO = std::make_unique<HeldCopy>(run.prefix().drives(), hold);
    return hold;
}

// A card that ignores letter case, as FAT does: any spelling of a name finds the entry,
// and the lookup of the exact name never fails over to another spelling. (The identity of
// a path already finds an entry under any spelling when the exact name is missing.)
class CaseBlindCard : public FileSystemObject {
public:
    using FileSystemObject::FileSystemObject;
    QString EntryNamed(const QString& folder, const QString& name) const override
    {
        return folder + name;
    }
};

// Fills the card while a.wmv's first piece is copied, so that its next piece fails, and
// clicks Stop once that copy has failed but before the window has heard of it: the window's
// thread is kept busy until the copy's file aside is gone from the card.
class StopAfterFailure : public FileSystemObject {
public:
    StopAfterFailure(const DriveMap& drives, Form1& form, QString card)
        : FileSystemObject(drives), m_form(form), m_card(std::move(card))
    {
    }

    WholeFileCopy PrepareCopy(const QString& source, const QString& destination) const override
    {
        WholeFileCopy copy = FileSystemObject::PrepareCopy(source, destination);
        if (!destination.endsWith(QLatin1String("\\a.wmv")))
            return copy;
        copy.setAfterEachPiece([form = &m_form, card = m_card, done = std::make_shared<std::atomic<bool>>(false)](qint64, qint64) {
            if (done->exchange(true))
                return;
            QFile filler(card + QStringLiteral("/filler"));
            if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(2560 * 1024, 'x')) != 2560 * 1024)
                qFatal("cannot fill the card");
            filler.close();
            QMetaObject::invokeMethod(form, [form, card] {
                QDeadlineTimer bound(60000);
                while (everyEntryIn(card) != QStringList{QStringLiteral("filler")} && !bound.hasExpired())
                    QThread::msleep(5);
                QTest::mouseClick(form->cmdStop, Qt::LeftButton);
            }, Qt::QueuedConnection);
        });
        return copy;
    }

private:
    Form1& m_form;
    const QString m_card;
};

// A small RAM file system mounted over a folder, as a small card.
class SmallCard {
public:
    SmallCard(const QString& folder, const QString& size) : m_folder(folder)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(size), "tmpfs", folder});
        m_mounted = mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        m_error = QString::fromLocal8Bit(mount.readAllStandardError());
    }
    ~SmallCard()
    {
        if (!m_mounted)
            return;
        QProcess umount;
        umount.start(QStringLiteral("umount"), {m_folder});
        umount.waitForFinished(30000);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};

} // namespace

class CopyStepTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void outputsReachTheCard();
    void cardThatCannotTakeTheOutputs_data();
    void cardThatCannotTakeTheOutputs();
    void stoppedFileWithoutOutputIsListed();
    void stoppedFileKeepsItsNameToItself();
    void sourceOnTheCardIsNeverReplaced();
    void cardFileThatIsASourceIsNeverReplaced_data();
    void cardFileThatIsASourceIsNeverReplaced();
    void outputsReachTheCardUnderTheRunsNames();
    void windowGoesOnDuringALongCopy();
    void closingDuringTheCopyLeavesNoPartialFile();
    void stopDuringTheCopyEndsItAfterTheFileInHand();
    void stopDuringAFailingCopyKeepsItsReason();
    void cardFillingUpDuringACopy();
    void cardFolderRemovedDuringACopy();
};

void CopyStepTest::outputsReachTheCard()
{
    CopyRun c;
    const QString card = c.chooseCard();
    c.run.clickStart();

    QCOMPARE(c.run.boxes().texts(), QStringList());
    // The outputs go to the card's top folder and nowhere else on it.
    QCOMPARE(everyEntryIn(card), (QStringList{"a.wmv", "b.wmv"}));
    for (const QString name : {"a.wmv", "b.wmv"})
        QCOMPARE(fileBytes(card + QLatin1Char('/') + name), fileBytes(c.run.outputFile(name)));
    QCOMPARE(filesIn(c.run.outputFolder(), QDir::System), (QStringList{"a.wmv", "b.wmv"}));
    QCOMPARE(c.form().intCount, qint16(2));
    QCOMPARE(c.form().ProgressBar1->value(), 0);
    QVERIFY(c.form().Line1->isHidden());
    QVERIFY(c.form().Line2->isHidden());
    // The run's controls are given back after the copy.
    QVERIFY(c.form().cmdStart->isEnabled());
    QVERIFY(c.form().mnuAudio->isEnabled());
    QVERIFY(c.form().mnuTimer->isEnabled());
    QVERIFY(!WindowRun::of(c.form()));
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
    QString emptyReader;
    c.run.onState(wm::WMENC_ENCODER_RUNNING, [&] {
        if (what == QLatin1String("other"))
            otherCard = c.cards.insert('E', QStringLiteral("OTHER"));
        else if (what == QLatin1String("empty"))
            emptyReader = c.cards.emptyReader('E');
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
    QCOMPARE(filesIn(card, QDir::System), QStringList());
    if (!otherCard.isEmpty())
        QCOMPARE(filesIn(otherCard, QDir::System), QStringList());
    // Nothing is written where a card in the empty reader would be, not even its folder.
    if (!emptyReader.isEmpty())
        QVERIFY2(!QFileInfo::exists(emptyReader), qPrintable(emptyReader));
    // The outputs themselves are there, and the copy step's read-outs are cleared.
    QCOMPARE(filesIn(c.run.outputFolder(), QDir::System), (QStringList{"a.wmv", "b.wmv"}));
    QCOMPARE(c.form().intCount, qint16(2));
    QCOMPARE(c.form().ProgressBar1->value(), 0);
    QVERIFY(c.form().Line1->isHidden());
    QVERIFY(c.form().Line2->isHidden());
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
    stopInTheAnalysisPass(c.form(), QStringLiteral("b.vob"));
    c.run.clickStart();

    QCOMPARE(fileBytes(c.run.outputFile(QStringLiteral("b.wmv"))), QByteArray("an earlier run's output"));
    QCOMPARE(c.run.boxes().texts(),
             QStringList{QStringLiteral("Not copied to the storage card:\r\n"
                                        "b.wmv: no output was written (its file was stopped before any output was written)")});
    QCOMPARE(filesIn(card, QDir::System), QStringList{QStringLiteral("a.wmv")});
    QCOMPARE(fileBytes(card + QStringLiteral("/a.wmv")), fileBytes(c.run.outputFile(QStringLiteral("a.wmv"))));
}

// a.avi and a.vob both want a.wmv. a.avi is stopped before it writes anything, yet its
// name stays its own: a.vob's output is a_2.wmv, the card gets that once, and a.avi is
// listed as not copied.
void CopyStepTest::stoppedFileKeepsItsNameToItself()
{
    CopyRun c;
    const QString card = c.chooseCard();
    c.run.addSource(Fixture::DvdVob, QStringLiteral("a.vob"));
    c.run.select({QStringLiteral("a.avi"), QStringLiteral("a.vob")});
    stopInTheAnalysisPass(c.form(), QStringLiteral("a.avi"));
    c.run.clickStart();

    QCOMPARE(filesIn(c.run.outputFolder(), QDir::System), QStringList{QStringLiteral("a_2.wmv")});
    QCOMPARE(c.run.boxes().texts(),
             QStringList{QStringLiteral("Not copied to the storage card:\r\n"
                                        "a.wmv: no output was written (its file was stopped before any output was written)")});
    QCOMPARE(everyEntryIn(card), QStringList{QStringLiteral("a_2.wmv")});
    QCOMPARE(fileBytes(card + QStringLiteral("/a_2.wmv")), fileBytes(c.run.outputFile(QStringLiteral("a_2.wmv"))));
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
                                        "CLIP.wmv: it is a source file (E:\\CLIP.WMV)")});
    QCOMPARE(fileBytes(card + QStringLiteral("/CLIP.WMV")), sourceBytes);
    QCOMPARE(filesIn(card, QDir::System), (QStringList{"CLIP.WMV", "a.avi", "a.wmv"}));
    QCOMPARE(fileBytes(card + QStringLiteral("/a.wmv")), fileBytes(c.run.outputFile(QStringLiteral("a.wmv"))));
}

void CopyStepTest::cardFileThatIsASourceIsNeverReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("hard link under another name") << "hard link";
    QTest::newRow("symbolic link") << "symbolic link";
    QTest::newRow("name differing only in case, on a card that ignores case") << "case";
}

void CopyStepTest::cardFileThatIsASourceIsNeverReplaced()
{
    QFETCH(QString, kind);

    CopyRun c;
    const QString card = c.chooseCard();
    // The sources lie on the card. The output clip.wmv, from clip.avi, would replace the
    // card's clip.wmv, which is a source under another name.
    const QString source = card + (kind == QLatin1String("case") ? QStringLiteral("/CLIP.WMV") : QStringLiteral("/clip.avi"));
    QVERIFY(QFile::copy(moratest::mediaFixture(kind == QLatin1String("case") ? Fixture::Wmv : Fixture::Avi), source));
    const QByteArray sourceBytes = fileBytes(source);
    if (kind == QLatin1String("hard link"))
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(card + QStringLiteral("/clip.wmv")).constData()), 0);
    else if (kind == QLatin1String("symbolic link"))
        QVERIFY(QFile::link(QStringLiteral("clip.avi"), card + QStringLiteral("/clip.wmv")));
    else
        c.form().objFSO = std::make_unique<CaseBlindCard>(c.run.prefix().drives());
    const QStringList before = everyEntryIn(card);
    c.form().File1->setPath(QStringLiteral("E:\\"));
    c.run.select({QFileInfo(source).fileName()});
    c.run.clickStart();

    const QString output = kind == QLatin1String("case") ? QStringLiteral("CLIP.wmv") : QStringLiteral("clip.wmv");
    QCOMPARE(c.run.boxes().texts(),
             QStringList{QStringLiteral("Not copied to the storage card:\r\n%1: it is a source file (E:\\%1)").arg(output)});
    QCOMPARE(fileBytes(source), sourceBytes);
    QCOMPARE(everyEntryIn(card), before);
    if (kind == QLatin1String("hard link"))
        QCOMPARE(fileBytes(card + QStringLiteral("/clip.wmv")), sourceBytes);
    if (kind == QLatin1String("symbolic link"))
        QCOMPARE(QFileInfo(card + QStringLiteral("/clip.wmv")).symLinkTarget(), QFileInfo(source).absoluteFilePath());
    // The output itself is there.
    QVERIFY(QFileInfo(c.run.outputFile(output)).size() > 0);
}

void CopyStepTest::outputsReachTheCardUnderTheRunsNames()
{
    CopyRun c;
    const QString card = c.chooseCard();
    // The output folder is the input folder: clip.avi's output clip.wmv would be the
    // source clip.wmv, and clip.wmv's own clip_2.wmv is then taken.
    c.run.addSource(Fixture::Avi, QStringLiteral("clip.avi"));
    c.run.addSource(Fixture::Wmv, QStringLiteral("clip.wmv"));
    c.run.pointListsAtFolders(true);
    c.run.select({QStringLiteral("clip.avi"), QStringLiteral("clip.wmv")});
    const QByteArray ownVideo = fileBytes(c.run.inputFile(QStringLiteral("clip.wmv")));
    c.run.clickStart();

    QCOMPARE(c.run.boxes().texts(), QStringList());
    QCOMPARE(fileBytes(c.run.inputFile(QStringLiteral("clip.wmv"))), ownVideo);
    QCOMPARE(filesIn(card, QDir::System), (QStringList{"clip_2.wmv", "clip_3.wmv"}));
    for (const QString name : {"clip_2.wmv", "clip_3.wmv"})
        QCOMPARE(fileBytes(card + QLatin1Char('/') + name), fileBytes(c.run.inputFile(name)));
}

void CopyStepTest::windowGoesOnDuringALongCopy()
{
    CopyRun c;
    const QString card = c.chooseCard();
    c.run.select({QStringLiteral("a.avi")});
    const qint64 bytes = 3LL << 20;
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), bytes);

    Form1& form = c.form();
    int startsSeen = 0;
    QObject::connect(form.Encoder.get(), &wm::WMEncoder::OnStateChange, &form, [&](int state) {
        startsSeen += state == wm::WMENC_ENCODER_STARTING;
    });
    bool barMoved = false;
    bool runControlsLocked = false;
    const auto held = holdCopy(c.run, QStringLiteral("a.wmv"), [&] {
        // The window goes on while the copy is held part-way: its bar shows the share copied.
        barMoved = QTest::qWaitFor([&] { return copyUnderWay(form); }, 20000);
        runControlsLocked = !form.cmdStart->isEnabled() && !form.cmdReset->isEnabled() && !form.File1->isEnabled()
                            && !form.mnuAudio->isEnabled() && !form.mnuTimer->isEnabled();
        // A start while the copy runs (the timer's, or any handler's) begins nothing.
        form.cmdStart_Click();
    });
    c.run.clickStart();

    QVERIFY(held->held());
    QVERIFY(barMoved);
    QVERIFY(runControlsLocked);
    QCOMPARE(startsSeen, 1);
    QCOMPARE(c.run.boxes().texts(), QStringList());
    QCOMPARE(filesIn(card, QDir::System), QStringList{QStringLiteral("a.wmv")});
    QCOMPARE(QFileInfo(card + QStringLiteral("/a.wmv")).size(), bytes);
    QCOMPARE(fileBytes(card + QStringLiteral("/a.wmv")), fileBytes(c.run.outputFile(QStringLiteral("a.wmv"))));
    QVERIFY(form.cmdStart->isEnabled());
}

void CopyStepTest::closingDuringTheCopyLeavesNoPartialFile()
{
    CopyRun c;
    const QString card = c.chooseCard();
    c.run.select({QStringLiteral("a.avi")});
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), 3LL << 20);

    Form1& form = c.form();
    const auto held = holdCopy(c.run, QStringLiteral("a.wmv"), [&] { form.close(); });
    c.run.clickStart();

    QVERIFY(held->held());
    // The copy under way is dropped whole: no partial file and no temporary one.
    QCOMPARE(everyEntryIn(card), QStringList());
}

void CopyStepTest::stopDuringTheCopyEndsItAfterTheFileInHand()
{
    CopyRun c;
    const QString card = c.chooseCard();
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), 3LL << 20);

    Form1& form = c.form();
    bool lockedAfterStop = false;
    const auto held = holdCopy(c.run, QStringLiteral("a.wmv"), [&] {
        QTest::mouseClick(form.cmdStop, Qt::LeftButton);
        // Reset, were it clickable, would point the file list elsewhere under the copy.
        QTest::mouseClick(form.cmdReset, Qt::LeftButton);
        lockedAfterStop = !form.cmdStart->isEnabled() && !form.cmdReset->isEnabled() && !form.cmdInput->isEnabled()
                          && !form.cmdOutput->isEnabled() && !form.File1->isEnabled() && !form.Combo1->isEnabled()
                          && !form.mnuAudio->isEnabled() && !form.mnuTimer->isEnabled()
                          && !form.mnuCheckStorageCards->isEnabled() && !form.chkCopytoStorage->isEnabled();
    });
    c.run.clickStart();

    QVERIFY(held->held());
    QVERIFY2(lockedAfterStop, "Stop during the copy gave the run's controls back");
    QCOMPARE(c.run.boxes().texts(),
             QStringList{QStringLiteral("Not copied to the storage card:\r\na.wmv: copy stopped\r\nb.wmv: copy stopped")});
    QCOMPARE(everyEntryIn(card), QStringList());
    QCOMPARE(form.File1->Path(), QStringLiteral("C:\\In"));
    QCOMPARE(filesIn(c.run.outputFolder(), QDir::System), (QStringList{"a.wmv", "b.wmv"}));
    // The copy step has ended: the controls are back.
    QVERIFY(form.cmdStart->isEnabled());
    QVERIFY(form.File1->isEnabled());
    QVERIFY(form.mnuCheckStorageCards->isEnabled());
    QVERIFY(form.chkCopytoStorage->isEnabled());
    QVERIFY(!WindowRun::of(form));
}

// The card fills up under the copy in hand and Stop comes during it: that copy failed on
// its own, and the message says why; only the copy that Stop kept from starting is
// "copy stopped".
void CopyStepTest::stopDuringAFailingCopyKeepsItsReason()
{
    CopyRun c;
    const QString card = c.chooseCard();
    SmallCard small(card, QStringLiteral("4m"));
    QVERIFY2(small.mounted(), qPrintable(QStringLiteral("a RAM file system cannot be mounted as the card (the test "
                                                        "needs root): ") + small.error()));
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), 3LL << 20);
    Form1& form = c.form();
    form.objFSO = std::make_unique<StopAfterFailure>(c.run.prefix().drives(), form, card);
    c.run.clickStart();

    QCOMPARE(c.run.boxes().texts(), QStringList{QStringLiteral("Not copied to the storage card:\r\n"
                                                               "a.wmv: Disk full: E:\\a.wmv\r\n"
                                                               "b.wmv: copy stopped")});
    QCOMPARE(everyEntryIn(card), QStringList{QStringLiteral("filler")});
}

void CopyStepTest::cardFillingUpDuringACopy()
{
    CopyRun c;
    const QString card = c.chooseCard();
    SmallCard small(card, QStringLiteral("4m"));
    QVERIFY2(small.mounted(), qPrintable(QStringLiteral("a RAM file system cannot be mounted as the card (the test "
                                                        "needs root): ") + small.error()));
    // Each output fits on the empty card; another program fills most of it while the first
    // is copied.
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), 3LL << 20);
    growOutputWhenWritten(c.run, QStringLiteral("b.wmv"), 3LL << 20);
    const auto held = holdCopy(c.run, QStringLiteral("a.wmv"), [&] {
        QFile filler(card + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(2560 * 1024, 'x')) != 2560 * 1024)
            qFatal("cannot fill the card");
    });
    c.run.clickStart();

    QVERIFY(held->held());
    QCOMPARE(c.run.boxes().boxes().size(), 1);
    const QString text = c.run.boxes().boxes().first().text;
    const QRegularExpression listing(QStringLiteral("^Not copied to the storage card:\r\n"
                                                    "a\\.wmv: Disk full: E:\\\\a\\.wmv\r\n"
                                                    "b\\.wmv: not enough free space on the card \\(3\\.00 MB needed, 1\\.\\d\\d MB free\\)$"));
    QVERIFY2(listing.match(text).hasMatch(), qPrintable(text));
    QCOMPARE(everyEntryIn(card), QStringList{QStringLiteral("filler")});
    QCOMPARE(filesIn(c.run.outputFolder(), QDir::System), (QStringList{"a.wmv", "b.wmv"}));
    QCOMPARE(QFileInfo(c.run.outputFile(QStringLiteral("a.wmv"))).size(), 3LL << 20);
}

void CopyStepTest::cardFolderRemovedDuringACopy()
{
    CopyRun c;
    const QString card = c.chooseCard();
    growOutputWhenWritten(c.run, QStringLiteral("a.wmv"), 3LL << 20);
    const auto held = holdCopy(c.run, QStringLiteral("a.wmv"), [&] {
        if (!QDir(card).removeRecursively())
            qFatal("cannot take the card out");
    });
    c.run.clickStart();

    QVERIFY(held->held());
    QCOMPARE(c.run.boxes().boxes().size(), 1);
    const QString text = c.run.boxes().boxes().first().text;
    const QRegularExpression listing(QStringLiteral("^Not copied to the storage card:\r\n"
                                                    "a\\.wmv: [^\r\n]*E:\\\\a\\.wmv[^\r\n]*\r\n"
                                                    "b\\.wmv: there is no card in drive E:$"));
    QVERIFY2(listing.match(text).hasMatch(), qPrintable(text));
    QVERIFY(!QFileInfo::exists(card));
    QCOMPARE(filesIn(c.run.outputFolder(), QDir::System), (QStringList{"a.wmv", "b.wmv"}));
}

QTEST_MAIN(CopyStepTest)
#include "tst_copystep.moc"
