// Bad inputs through a batch in the window: the refused ones end the run with one
// message naming the file (by the path the user chose), the damaged ones that still
// decode are encoded without a word; earlier outputs stay, sources are untouched, and
// the window takes the next run.
#include "BadInputs.h"
#include "app/controls/FileListBox.h"
#include "app/controls/OptionButton.h"
#include "app/controls/PictureButton.h"
#include "encode/RunWindow.h"
#include "helpers/MediaCheck.h"
#include "helpers/HangGuard.h"
#include "helpers/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace moratest;
using namespace std::chrono_literals;

namespace {

bool isSound(const QString& name)
{
    return name.endsWith(QLatin1String(".wav")) || name.endsWith(QLatin1String(".mp3"));
}

void verifyAtRest(Form1& form)
{
    QVERIFY(form.cmdStart->isEnabled());
    QVERIFY(form.cmdReset->isEnabled());
    QVERIFY(form.File1->isEnabled());
    QVERIFY(form.Combo1->isEnabled());
    QVERIFY(!form.Timer1->isActive());
}

} // namespace

class BatchBadInputsTest : public QObject {
    Q_OBJECT

private slots:
    void badInputInABatch_data()
    {
        addBadInputRows();
    }

    void badInputInABatch()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        QFETCH(double, minSeconds);
        // Sound files go to Sonmora; a video program refuses them for want of a picture.
        const Deliverable& program = isSound(name) ? sonmoraConstants() : vidmoraConstants();
        const QString extension = QString(program.OutputExtension);
        RunWindow run(program);
        run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
        makeBadInput(name, run.inputFolder());
        run.pointListsAtFolders();
        run.select({QStringLiteral("a.avi"), name});
        const QByteArray source = fileBytes(run.inputFile(name));
        const QString output = QFileInfo(name).completeBaseName() + extension;

        {
            // A bad input must end its run, whatever it holds: the run of two short files
            // takes seconds, and a run that hangs ends the test program with this message.
            const HangGuard guard(180s, QStringLiteral("The run with %1").arg(name));
            run.clickStart();
        }

        if (refused) {
            QCOMPARE(run.boxes().texts().size(), 1);
            const QString text = run.boxes().texts().first();
            QVERIFY2(text.contains(QStringLiteral("C:\\In\\") + name), qPrintable(text));
            QVERIFY2(text.contains(message), qPrintable(text));
            QCOMPARE(filesIn(run.outputFolder()), QStringList{"a" + extension});
            // Reset after the failure: the caption is the program's title alone.
            QCOMPARE(run.form().windowTitle(), program.ProductTitle);
        } else {
            QCOMPARE(run.boxes().texts(), QStringList());
            QCOMPARE(filesIn(run.outputFolder()), (QStringList{"a" + extension, output}));
            const MediaFacts facts = probeMedia(run.outputFile(output));
            QVERIFY2(facts.readable, qPrintable(facts.error));
            QVERIFY2(facts.duration >= minSeconds, qPrintable(QString::number(facts.duration)));
        }
        // The earlier output is whole, the source as it was.
        QVERIFY(probeMedia(run.outputFile("a" + extension)).readable);
        QCOMPARE(fileBytes(run.inputFile(name)), source);
        verifyAtRest(run.form());

        // The window takes the next run.
        run.boxes().clear();
        QVERIFY(QFile::remove(run.outputFile("a" + extension)));
        run.pointListsAtFolders();
        run.select({QStringLiteral("a.avi")});
        {
            const HangGuard guard(180s, QStringLiteral("The run after the one with %1").arg(name));
            run.clickStart();
        }
        QCOMPARE(run.boxes().texts(), QStringList());
        QVERIFY(QFile::exists(run.outputFile("a" + extension)));
    }

    // Listed when the user selected it, gone when its turn comes.
    void fileDeletedBetweenSelectionAndEncoding()
    {
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
        run.addSource(Fixture::Avi, QStringLiteral("b.avi"));
        run.select({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
        run.onState(5, [&] { QFile::remove(run.inputFile(QStringLiteral("b.avi"))); });
        run.clickStart();
        QCOMPARE(run.boxes().texts().size(), 1);
        const QString text = run.boxes().texts().first();
        QVERIFY2(text.contains(QStringLiteral("C:\\In\\b.avi")), qPrintable(text));
        QCOMPARE(filesIn(run.outputFolder()), QStringList{"a.wmv"});
        verifyAtRest(run.form());
    }
};

QTEST_MAIN(BatchBadInputsTest)
#include "tst_batch_badinputs.moc"
