// The engine against bad inputs and failures at every stage of a file's encode: each
// failure ends the file with the full cycle of state events and a message that names
// the file; nothing half-written is left behind or takes the output's name.
#include "BadInputs.h"
#include "FaultSeam.h"
#include "helpers/HangGuard.h"
#include "engine/EngineRun.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>

using namespace moratest;
using moraengine::FaultSite;
using namespace std::chrono_literals;
namespace faults = moraengine::faults;

// QTest::addColumn and QFETCH carry the site inside a QVariant, which needs the type declared to
// the meta-type system. The macro has to stand outside any namespace and before the first use in a
// data table.
Q_DECLARE_METATYPE(moraengine::FaultSite)

namespace {

// The state numbers a run has to report, in this order, whether its file succeeds or fails. The
// whole list is compared, so a missing, repeated or reordered event fails the test.
const std::vector<int> kFullCycle{1, 2, 4, 5};

// Goes by the ending alone and minds the case. The answer picks both the profile and the output's
// ending, so a bad input with another sound ending would be encoded with the video profile into a
// .wmv.
bool isSound(const QString& name)
{
    return name.endsWith(QLatin1String(".wav")) || name.endsWith(QLatin1String(".mp3"));
}

// Hidden files are listed too, since a partial output kept under a hidden name would otherwise go
// unseen. An empty list means the folder holds no file at all.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class EngineRobustnessTest : public QObject {
    Q_OBJECT

    EngineHarness m_engine;
    const QString m_video = QStringLiteral("Rizuru ROR Low CBR");
    const QString m_sound = QStringLiteral("Rizoze VOZ Low CBR");

private slots:
    // QtTest calls this after each test function and each data row, also when a failed check has
    // returned early, so a fault armed for one row cannot strike in the next.
    void cleanup() { faults::disarm(); }

    void badInputsAreRefusedOrEncoded_data()
    {
        addBadInputRows();
    }

    void badInputsAreRefusedOrEncoded()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        QFETCH(double, minSeconds);
        QTemporaryDir in;
        QTemporaryDir out;
        const QString source = makeBadInput(name, in.path());
        QFile original(source);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Read before the encode and compared with a fresh read at the end, for refused and
        // encoded inputs alike: the engine may not alter its source.
        const QByteArray sourceBytes = original.readAll();
        original.close();
        // completeBaseName cuts only the last ending: "a.b.avi" would give "a.b.wmv", and "a.wav"
        // gives "a.wma".
        const QString output = out.filePath(QFileInfo(name).completeBaseName() + (isSound(name) ? ".wma" : ".wmv"));

        auto encoder = m_engine.makeEncoder();
        // Declared outside the block so that the result outlives the guard, whose scope takes in
        // the encode but not the checks and the probing that follow.
        RunResult run;
        {
            // Every bad input ends: refused at once or encoded in seconds. A call that hangs
            // (the set-up's probe as much as the encode) ends the test program with this message.
            const HangGuard guard(120s, QStringLiteral("The encode of %1").arg(name));
            run = encodeFile(*encoder, source, output, m_engine.profile(isSound(name) ? m_sound : m_video));
        }
        // A refusal may arrive as an exception or as the encoder's last error. Both count, and the
        // thrown text is taken when there is one.
        const QString error = run.thrown.isEmpty() ? run.lastError : run.thrown;
        // An exception can cut the run short before its states are through, so the full cycle is
        // asked only of a run that threw nothing.
        if (run.thrown.isEmpty())
            QCOMPARE(run.events, kFullCycle);

        if (refused) {
            QVERIFY2(!error.isEmpty(), qPrintable(name + " was encoded"));
            QVERIFY2(error.contains(source), qPrintable(error));
            QVERIFY2(error.contains(message), qPrintable(error));
            QCOMPARE(leftovers(out.path()), QStringList());
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Compared as a whole list: the output must be there under its final name, with no
            // second or hidden file beside it.
            QCOMPARE(leftovers(out.path()), QStringList{QFileInfo(output).fileName()});
            const MediaFacts facts = probeMedia(output);
            QVERIFY2(facts.readable, qPrintable(facts.error));
            QVERIFY2(facts.duration >= minSeconds, qPrintable(QString::number(facts.duration)));
        }
        QFile after(source);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), sourceBytes);
    }

    // Each stage of the encode, failing on its own thread, gives a message naming the
    // input (or, for the writer, the output) and leaves nothing behind.
    void everyFailureSiteNamesTheFile_data()
    {
        QTest::addColumn<FaultSite>("site");
        // An errno for the write fault. Zero means that the row uses its site and message instead.
        QTest::addColumn<int>("writeError");
        QTest::addColumn<bool>("twoPass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("namesOutput");
        QTest::newRow("reading") << FaultSite::Reading << 0 << false << "The input could not be read (I/O error)."
                                 << false;
        QTest::newRow("picture conversion") << FaultSite::PictureConversion << 0 << false
                                            << "A picture cannot be converted (Invalid argument)." << false;
        QTest::newRow("picture conversion, analysis pass") << FaultSite::PictureConversion << 0 << true
                                                           << "A picture cannot be converted (Invalid argument)." << false;
        QTest::newRow("sound conversion") << FaultSite::SoundConversion << 0 << false
                                          << "The sound cannot be converted (Invalid argument)." << false;
        QTest::newRow("encoder") << FaultSite::Encoding << 0 << false << "The encoder failed (Invalid argument)."
                                 << false;
        // For the writer the message column is only a part of the expected text. The fault is
        // given an errno, so the wording has to come from the engine.
        QTest::newRow("writer, disk full") << FaultSite::Writing << ENOSPC << false << "The disk is full" << true;
        QTest::newRow("writer, device error") << FaultSite::Writing << EIO << false << "cannot be written" << true;
    }

    void everyFailureSiteNamesTheFile()
    {
        QFETCH(FaultSite, site);
        QFETCH(int, writeError);
        QFETCH(bool, twoPass);
        QFETCH(QString, message);
        QFETCH(bool, namesOutput);
        QTemporaryDir out;
        const QString input = mediaFixture(Fixture::Avi);
        const QString output = out.filePath("clip.wmv");
        if (writeError)
            faults::armWrite(writeError);
        else
            faults::arm(site, message.toStdString());
        RunOptions options;
        options.videoPrePass = twoPass;
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, input, output, m_engine.profile(m_video), options);
        // The stages fail while the encode is under way, so the failure must arrive through
        // lastError and the state events, not as an exception out of encodeFile.
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.contains(message), qPrintable(run.lastError));
        QVERIFY2(run.lastError.contains(namesOutput ? output : input), qPrintable(run.lastError));
        // A message that names its file already is not named twice.
        QCOMPARE(run.lastError.count(input) + run.lastError.count(output), 1);
        QCOMPARE(leftovers(out.path()), QStringList());

        // The failure was that file's: the next one encodes.
        const RunResult next = encodeFile(*encoder, input, output, m_engine.profile(m_video));
        // Nothing disarms the fault between the two runs, and encoder and output name are the
        // same. This passes only if an armed fault strikes once and a failed encoder can be used
        // again.
        QVERIFY2(next.lastError.isEmpty(), qPrintable(next.lastError));
        QCOMPARE(leftovers(out.path()), QStringList{"clip.wmv"});
    }

    // Chosen, then gone before the encoder opens it, or between PrepareToEncode and Start.
    void inputDeletedAfterSelection_data()
    {
        QTest::addColumn<bool>("afterPrepare");
        QTest::newRow("before PrepareToEncode") << false;
        QTest::newRow("before Start") << true;
    }

    void inputDeletedAfterSelection()
    {
        QFETCH(bool, afterPrepare);
        QTemporaryDir in;
        QTemporaryDir out;
        const QString source = in.filePath("gone.avi");
        // A copy, because the test deletes its input and other tests read the same fixture.
        QVERIFY(QFile::copy(mediaFixture(Fixture::Avi), source));
        auto encoder = m_engine.makeEncoder();
        // The session is set up step by step here because encodeFile does it in one call, with no
        // place to delete the file between prepareToEncode and start.
        encoder->reset();
        auto group = encoder->addSourceGroup("SG_1");
        auto video = group->addSource(moraengine::SourceType::Video);
        auto audio = group->addSource(moraengine::SourceType::Audio);
        group->setProfile(m_engine.profile(m_video));
        video->setInput(source.toStdString());
        audio->setInput(source.toStdString());
        encoder->setOutputFile(out.filePath("gone.wmv").toStdString());
        if (afterPrepare)
            encoder->prepareToEncode();
        QVERIFY(QFile::remove(source));
        QString error;
        // The error may be thrown by either call or turn up later in lastError. Each way is
        // accepted as long as the text holds the full path.
        try {
            if (!afterPrepare)
                encoder->prepareToEncode();
            encoder->start();
            // Waits at most 2000 times 10 ms, about 20 seconds, and ends early once an error is
            // set. qWait keeps the event loop running meanwhile. If no error comes, the text stays
            // empty and the check for the path fails.
            for (int i = 0; i < 2000 && encoder->lastError().empty(); ++i)
                QTest::qWait(10);
            error = QString::fromStdString(encoder->lastError());
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        QVERIFY2(error.contains(source), qPrintable(error));
        // The folder is listed only after the reset, so whatever the encoder clears away at that
        // point does not count as left behind.
        encoder->reset();
        QCOMPARE(leftovers(out.path()), QStringList());
    }

    // A real full disk: a small tmpfs as the output folder (needs the superuser); the
    // fault seam stands in for it otherwise.
    void fullDiskMidFile()
    {
        QTemporaryDir out;
        // The mount is tried only as root. Where root may not mount either, the result is false as
        // well and the fault seam takes over.
        const bool mounted = geteuid() == 0
                             && ::mount("tmpfs", out.path().toLocal8Bit().constData(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted)
            faults::armWrite(ENOSPC);
        const QString output = out.filePath("full.wmv");
        auto encoder = m_engine.makeEncoder();
        // A long input and a high-rate profile, because the output has to outgrow the 256 KiB of
        // the tmpfs for the disk to fill.
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::LongVob), output,
                                         m_engine.profile(QStringLiteral("Rizuru ROR High CBR")));
        // Listed before the unmount, since afterwards the path shows the empty folder underneath
        // and the check would pass whatever was left. The unmount in turn comes before the first
        // check: a failing one returns at once and would leave the tmpfs mounted.
        const QStringList left = leftovers(out.path());
        if (mounted)
            ::umount(out.path().toLocal8Bit().constData());
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.contains("disk is full") && run.lastError.contains(output), qPrintable(run.lastError));
        QCOMPARE(left, QStringList());
    }
};

// No window is opened, so a QCoreApplication is enough. It still provides the event loop that
// qWait needs.
QTEST_GUILESS_MAIN(EngineRobustnessTest)
#include "tst_engine_robustness.moc"
