// Trim marks that leave nothing of a file, typed into the window: the run names the file
// and the marks in its message, and leaves no empty output behind.
#include "RunWindow.h"

#include "app/controls/PictureButton.h"
#include "helpers/MediaCheck.h"
#include "helpers/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

using moratest::Fixture;

namespace {

// Ticks trimming and types the marks as the user does.
void typeTrim(Form1& form, const QString& markIn, const QString& markOut)
{
    form.chkTrim->setChecked(true);
    form.txtMarkin->setText(markIn);
    form.txtMarkout->setText(markOut);
}

} // namespace

class TrimBeyondTheFileTest : public QObject {
    Q_OBJECT

private slots:
    void marksThatLeaveNothingAreReported_data();
    void marksThatLeaveNothingAreReported();
    void earlierFilesOfTheRunAreKept();
};

void TrimBeyondTheFileTest::marksThatLeaveNothingAreReported_data()
{
    QTest::addColumn<QString>("markIn");
    QTest::addColumn<QString>("markOut");
    QTest::addColumn<QString>("message");   // clip.avi lasts 4 s

    QTest::newRow("start cut beyond the end")
        << "10" << "0" << "The trim start (10.0 s) lies at or after the end of C:\\In\\clip.avi (4.0 s).";
    QTest::newRow("start cut of the whole length")
        << "4" << "0" << "The trim start (4.0 s) lies at or after the end of C:\\In\\clip.avi (4.0 s).";
    // 3 s off the start and 3 s off the end of 4 s: the end would lie before the start.
    QTest::newRow("both cuts together longer than the file")
        << "3" << "3" << "The trim end (1.0 s) must lie after the trim start (3.0 s) of C:\\In\\clip.avi.";
}

void TrimBeyondTheFileTest::marksThatLeaveNothingAreReported()
{
    QFETCH(QString, markIn);
    QFETCH(QString, markOut);
    QFETCH(QString, message);

    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::Avi, QStringLiteral("clip.avi"));
    run.select({QStringLiteral("clip.avi")});
    const QByteArray source = fileBytes(run.inputFile(QStringLiteral("clip.avi")));
    Form1& form = run.form();
    typeTrim(form, markIn, markOut);
    QCOMPARE(form.varMarkIn, std::optional<qint16>(markIn.toShort()));
    QCOMPARE(form.varMarkOut, std::optional<qint16>(markOut.toShort()));

    run.clickStart();

    // The message names the file as the user knows it, not by a host path.
    QCOMPARE(run.boxes().texts(), QStringList{message});
    QCOMPARE(filesIn(run.outputFolder(), QDir::System), QStringList());
    QCOMPARE(fileBytes(run.inputFile(QStringLiteral("clip.avi"))), source);
    // The window is given back for another try.
    QVERIFY(form.cmdStart->isEnabled());
}

void TrimBeyondTheFileTest::earlierFilesOfTheRunAreKept()
{
    // The marks fit the minute-long file and not the 4 s one after it.
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::LongVob, QStringLiteral("a long.vob"));
    run.addSource(Fixture::Avi, QStringLiteral("b short.avi"));
    run.select({QStringLiteral("a long.vob"), QStringLiteral("b short.avi")});
    Form1& form = run.form();
    typeTrim(form, QStringLiteral("5"), QStringLiteral("5"));

    run.clickStart();

    QCOMPARE(run.boxes().texts(),
             QStringList{QStringLiteral("The trim start (5.0 s) lies at or after the end of C:\\In\\b short.avi (4.0 s).")});
    // The first file's output stands, 50 s of its 60; the second left nothing.
    QCOMPARE(filesIn(run.outputFolder(), QDir::System), QStringList{QStringLiteral("a long.wmv")});
    const QString first = run.outputFile(QStringLiteral("a long.wmv"));
    QCOMPARE(moratest::decodeErrors(first), QString());
    QVERIFY2(qAbs(moratest::probeMedia(first).duration - 50.0) < 0.5,
             qPrintable(QString::number(moratest::probeMedia(first).duration)));
}

QTEST_MAIN(TrimBeyondTheFileTest)
#include "tst_trimbeyondthefile.moc"
