// Bad tags never stop a file: the engine encodes each file of the bad-tag corpus with its
// tags cut, cleaned or dropped, and the output's header reads back whole; a file whose
// tag hides its sound is refused with a message naming it.
#include "BadTags.h"
#include "engine/EngineRun.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaTags.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace moratest;

using Tags = QMap<QString, QString>;

class EngineBadTagsTest : public QObject {
    Q_OBJECT

    EngineHarness m_engine;

private slots:
    void badTagsNeverStopAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<Tags>("tags");
        for (const BadTagInput& input : badTagInputs())
            QTest::newRow(qPrintable(input.name)) << input.name << input.refused << input.tags;
    }

    void badTagsNeverStopAFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QFETCH(Tags, tags);
        QTemporaryDir in;
        QTemporaryDir out;
        const QString source = makeBadTagInput(name, in.path());
        QFile original(source);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray sourceBytes = original.readAll();
        original.close();
        const QString output = out.filePath(QFileInfo(name).completeBaseName() + ".wma");

        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, source, output, m_engine.profile("Rizoze VOZ Low CBR"));
        const QString error = run.thrown.isEmpty() ? run.lastError : run.thrown;
        const QStringList written = QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        if (refused) {
            QVERIFY2(error.contains(source), qPrintable(error));
            QCOMPARE(written, QStringList());
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(written, QStringList{QFileInfo(output).fileName()});
            ProbedTags read = probeTags(output);
            QVERIFY2(read.readable, qPrintable(read.error));
            QCOMPARE(read.error, QString());
            // Beside the source's tags, the muxer's own mark (WM/EncodingSettings).
            QVERIFY(read.format.take("encoder").startsWith("Lavf"));
            QCOMPARE(read.format, tags);
            const MediaFacts facts = probeMedia(output);
            QVERIFY2(facts.readable, qPrintable(facts.error));
            QVERIFY2(facts.duration >= 1.8, qPrintable(QString::number(facts.duration)));
        }
        QFile after(source);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), sourceBytes);
    }
};

QTEST_GUILESS_MAIN(EngineBadTagsTest)
#include "tst_engine_badtags.moc"
