// An older file of the output's name in the output folder: the run does not ask about it.
// A file that is finished replaces it whole; a file that is stopped, or a name that a file
// took while the output was encoded, leaves it as it was and the output takes the next
// free numbered name. (A file that fails leaves it as it was: the failing files of
// tst_batchrun's failingFileEndsTheRun run over such an older output.)
#include "RunWindow.h"

#include "helpers/MediaCheck.h"
#include "helpers/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

using moratest::Fixture;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An older encoding of that name: larger than the new one will be, so that a file
// written over it in place would keep some of its bytes at the end.
QByteArray olderEncoding()
{
    return QByteArray("older encoding of the clip|").repeated(80000);
}

} // namespace

class OlderOutputTest : public QObject {
    Q_OBJECT

private slots:
    void finishedFileReplacesItWhole();
    void outputKeptBesideAFileItMayNotReplace_data();
    void outputKeptBesideAFileItMayNotReplace();
};

void OlderOutputTest::finishedFileReplacesItWhole()
{
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::Avi, QStringLiteral("a.avi"));
    run.select({QStringLiteral("a.avi")});
    const QString output = run.outputFile(QStringLiteral("a.wmv"));
    const QByteArray older = olderEncoding();
    writeBytes(output, older);

    run.clickStart();

    QCOMPARE(run.boxes().texts(), QStringList());
    QCOMPARE(filesIn(run.outputFolder()), QStringList{"a.wmv"});
    const QByteArray now = fileBytes(output);
    QVERIFY(!now.isEmpty());
    QVERIFY2(now.size() < older.size(), qPrintable(QString::number(now.size())));
    QVERIFY(!now.contains("older encoding of the clip"));
    const moratest::MediaFacts facts = moratest::probeMedia(output);
    QVERIFY2(facts.readable, qPrintable(facts.error));
    QCOMPARE(facts.size, qint64(now.size()));
    QVERIFY(facts.video && facts.audio);
    QVERIFY2(qAbs(facts.duration - 4.0) < 0.6, qPrintable(QString::number(facts.duration)));
    QCOMPARE(moratest::decodeErrors(output), QString());
}

void OlderOutputTest::outputKeptBesideAFileItMayNotReplace_data()
{
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("olderOutput");   // a.wmv is there when the run starts
    QTest::addColumn<bool>("stop");          // else a.wmv is written by someone else meanwhile
    QTest::addColumn<double>("seconds");     // the output's expected length, at most

    QTest::newRow("stopped over an older output") << int(Fixture::LongVob) << "a.vob" << true << true << 30.0;
    QTest::newRow("a file put under the name meanwhile") << int(Fixture::Avi) << "a.avi" << false << false << 4.6;
}

void OlderOutputTest::outputKeptBesideAFileItMayNotReplace()
{
    QFETCH(int, fixture);
    QFETCH(QString, source);
    QFETCH(bool, olderOutput);
    QFETCH(bool, stop);
    QFETCH(double, seconds);

    RunWindow run(vidmoraConstants());
    run.addSource(Fixture(fixture), source);
    run.select({source});
    const QString taken = run.outputFile(QStringLiteral("a.wmv"));
    const QByteArray other = olderEncoding();
    if (olderOutput)
        writeBytes(taken, other);
    run.whenEncoded(1.0, [&] {
        if (stop)
            run.form().cmdStop_Click();
        else
            writeBytes(taken, other);
    });

    run.clickStart();

    QCOMPARE(run.boxes().texts(), QStringList());
    QVERIFY(fileBytes(taken) == other);
    QCOMPARE(everyEntryIn(run.outputFolder()), (QStringList{"a.wmv", "a_2.wmv"}));
    QCOMPARE(run.form().Label7->text(), QStringLiteral("File: a_2.wmv (a.wmv was not replaced)"));
    const QString output = run.outputFile(QStringLiteral("a_2.wmv"));
    const moratest::MediaFacts facts = moratest::probeMedia(output);
    QVERIFY2(facts.readable, qPrintable(facts.error));
    QVERIFY(facts.video && facts.audio);
    QVERIFY2(facts.duration > 0.5 && facts.duration < seconds, qPrintable(QString::number(facts.duration)));
    QCOMPARE(moratest::decodeErrors(output), QString());
}

QTEST_MAIN(OlderOutputTest)
#include "tst_olderoutput.moc"
