// Faults while a batch runs in the window: the output folder removed or made read-only
// mid-file, the disk filling up, Stop pressed twice, Stop during the analysis pass.
// Each gives a message that says what happened (or, for Stop, none), presents no
// partial file as finished, leaves no hidden file behind and never touches a source.
#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/PictureButton.h"
#include "encode/RunWindow.h"
#include "helpers/MediaCheck.h"
#include "helpers/ReadOnlyFolder.h"
#include "helpers/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace moratest;

namespace {

} // namespace

class BatchFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void outputFolderRemovedMidFile()
    {
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
        run.addSource(Fixture::LongVob, QStringLiteral("b.vob"));
        run.select({QStringLiteral("a.avi"), QStringLiteral("b.vob")});
        const QByteArray source = fileBytes(run.inputFile(QStringLiteral("b.vob")));
        run.whenEncoded(1.0, [&] { QVERIFY(QDir(run.outputFolder()).removeRecursively()); }, QStringLiteral("b.vob"));
        run.clickStart();

        QCOMPARE(run.boxes().texts().size(), 1);
        const QString text = run.boxes().texts().first();
        QVERIFY2(text.contains(QStringLiteral("C:\\Out")) && text.contains(QStringLiteral("removed")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("b.wmv")), qPrintable(text));
        QVERIFY(!QDir(run.outputFolder()).exists());
        QCOMPARE(fileBytes(run.inputFile(QStringLiteral("b.vob"))), source);
        QVERIFY(run.form().cmdStart->isEnabled());
    }

    void outputFolderMadeReadOnlyMidFile()
    {
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
        run.addSource(Fixture::LongVob, QStringLiteral("b.vob"));
        run.select({QStringLiteral("a.avi"), QStringLiteral("b.vob")});
        const QByteArray source = fileBytes(run.inputFile(QStringLiteral("b.vob")));
        const QString out = run.outputFolder();
        {
            OrdinaryUserAccess user(run.prefix().root(), run.inputFolder(), out);
            run.whenEncoded(
                1.0,
                [&] {
                    user.asOwner([&] {
                        QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                               | QFile::ExeOther));
                    });
                },
                QStringLiteral("b.vob"));
            run.clickStart();
        }
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(run.boxes().texts().size(), 1);
        const QString text = run.boxes().texts().first();
        QVERIFY2(text.contains(QStringLiteral("C:\\Out\\b.wmv")) && text.contains(QStringLiteral("cannot be written")),
                 qPrintable(text));
        // The earlier output stays; of the failed one nothing is left, not even hidden.
        QCOMPARE(filesIn(out), QStringList{"a.wmv"});
        QCOMPARE(fileBytes(run.inputFile(QStringLiteral("b.vob"))), source);
        QVERIFY(run.form().cmdStart->isEnabled());
    }

    // A real full disk when the tests may mount one (as root): the output folder on a
    // small tmpfs. Otherwise a file-size limit makes the writes fail the same way.
    void diskFullMidFile()
    {
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
        run.addSource(Fixture::LongVob, QStringLiteral("b.vob"));
        run.select({QStringLiteral("a.avi"), QStringLiteral("b.vob")});
        const QByteArray mountPoint = run.outputFolder().toLocal8Bit();
        const bool mounted = geteuid() == 0 && ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") == 0;
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        if (!mounted) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limited = original;
            limited.rlim_cur = 1024 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        run.clickStart();
        const QStringList left = filesIn(run.outputFolder());
        if (mounted)
            ::umount(mountPoint.constData());
        else
            setrlimit(RLIMIT_FSIZE, &original);

        QCOMPARE(run.boxes().texts().size(), 1);
        const QString text = run.boxes().texts().first();
        QVERIFY2(text.contains(QStringLiteral("C:\\Out\\b.wmv")), qPrintable(text));
        QVERIFY2(text.contains(mounted ? QStringLiteral("disk is full") : QStringLiteral("too large")), qPrintable(text));
        QCOMPARE(left, QStringList{"a.wmv"});
        QVERIFY(run.form().cmdStart->isEnabled());
    }

    // Two clicks in quick succession end the one file, which is kept whole; the run goes
    // on with the next.
    void stopPressedTwice()
    {
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::LongVob, QStringLiteral("a.vob"));
        run.addSource(Fixture::Avi, QStringLiteral("b.avi"));
        run.select({QStringLiteral("a.vob"), QStringLiteral("b.avi")});
        run.whenEncoded(
            1.0,
            [&] {
                run.form().cmdStop_Click();
                run.form().cmdStop_Click();
            },
            QStringLiteral("a.vob"));
        run.clickStart();
        QCOMPARE(run.boxes().texts(), QStringList());
        QCOMPARE(filesIn(run.outputFolder()), (QStringList{"a.wmv", "b.wmv"}));
        QCOMPARE(decodeErrors(run.outputFile(QStringLiteral("a.wmv"))), QString());
        const MediaFacts stopped = probeMedia(run.outputFile(QStringLiteral("a.wmv")));
        QVERIFY2(stopped.duration > 0.5 && stopped.duration < 30.0, qPrintable(QString::number(stopped.duration)));
        QVERIFY(probeMedia(run.outputFile(QStringLiteral("b.wmv"))).duration > 3.5);
    }

    // Nothing is encoded until the final pass: a Stop during the analysis leaves no file
    // (and no hidden one), and the run goes on with the next.
    void stopDuringAnalysisPass()
    {
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::LongVob, QStringLiteral("a.vob"));
        run.addSource(Fixture::Avi, QStringLiteral("b.avi"));
        run.select({QStringLiteral("a.vob"), QStringLiteral("b.avi")});
        Form1& form = run.form();
        form.optTwoPass->setValue(true);
        form.chkVideo->setChecked(true);
        QCOMPARE(form.intVideoPrePass, qint16(1));
        run.whenEncoded(
            1.0,
            [&] {
                QCOMPARE(form.Encoder->Statistics()->archiveStatistics().ArchiveSizeRaw, qint64(0));
                form.cmdStop_Click();
            },
            QStringLiteral("a.vob"));
        run.clickStart();
        QCOMPARE(run.boxes().texts(), QStringList());
        QCOMPARE(filesIn(run.outputFolder()), QStringList{"b.wmv"});
        QVERIFY(form.cmdStart->isEnabled());
    }

    // The window closed mid-file: the file under way is stopped (and kept whole, as by
    // Stop), no other begins, nothing hidden is left and the sources are as they were.
    void windowClosedMidFile()
    {
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::LongVob, QStringLiteral("a.vob"));
        run.addSource(Fixture::Avi, QStringLiteral("b.avi"));
        run.select({QStringLiteral("a.vob"), QStringLiteral("b.avi")});
        const QByteArray first = fileBytes(run.inputFile(QStringLiteral("a.vob")));
        const QByteArray second = fileBytes(run.inputFile(QStringLiteral("b.avi")));
        const QSignalSpy states(run.form().Encoder.get(), &wm::WMEncoder::OnStateChange);
        run.whenEncoded(1.0, [&] { run.form().close(); });
        run.clickStart();
        QCOMPARE(run.boxes().texts(), QStringList());
        // Closing the window only asks the encoder to stop: the file is whole and under
        // its name once the stopped event has come.
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().first().toInt() == wm::WMENC_ENCODER_STOPPED,
                                 60000);
        QCOMPARE(filesIn(run.outputFolder()), QStringList{"a.wmv"});
        QCOMPARE(decodeErrors(run.outputFile(QStringLiteral("a.wmv"))), QString());
        QCOMPARE(fileBytes(run.inputFile(QStringLiteral("a.vob"))), first);
        QCOMPARE(fileBytes(run.inputFile(QStringLiteral("b.avi"))), second);
    }
};

QTEST_MAIN(BatchFaultsTest)
#include "tst_batch_faults.moc"
