/*
 * Compares the length moraengine reports for each kind of media file with the fixture's known
 * length, and expects an exception for what is not media. Each row's fixture value leads both to
 * the path, through mediaFixture(), and to the expected seconds, through fixtureSeconds(). A
 * separate test guards the joined fixture, failing once a plain probe no longer falls short of its
 * real length.
 */
#include "moraengine/MediaLength.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"

#include <QtTest>

using namespace moratest;

// Lets the enum travel through the data table, which stores its values as QVariant.
Q_DECLARE_METATYPE(moratest::Fixture)

class MediaLengthTest : public QObject {
    Q_OBJECT
private slots:
    void lengthOfEachKind_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::newRow("VCD .dat") << Fixture::VcdDat;
        QTest::newRow("DVD .vob") << Fixture::DvdVob;
        QTest::newRow("AVI") << Fixture::Avi;
        QTest::newRow("WMV") << Fixture::Wmv;
        QTest::newRow("WAV") << Fixture::Wav;
        QTest::newRow("MP3") << Fixture::Mp3;
        QTest::newRow("joined MPEG") << Fixture::JoinedMpeg;
    }

    void lengthOfEachKind()
    {
        QFETCH(Fixture, fixture);
        const QString path = mediaFixture(fixture);
        const double seconds = moraengine::mediaLengthMilliseconds(path.toStdString()) / 1000.0;
        // For a fixture of 4 s, 4.1 passes and 4.2 fails.
        QVERIFY2(qAbs(seconds - fixtureSeconds(fixture)) < 0.15,
                 qPrintable(QString("%1 s instead of %2 s").arg(seconds).arg(fixtureSeconds(fixture))));
    }

    void joinedStreamLiesInItsHeaders()
    {
        // The fixture is only a fair test while FFmpeg's own estimate is wrong for it.
        const MediaFacts facts = probeMedia(mediaFixture(Fixture::JoinedMpeg));
        QVERIFY(facts.readable);
        QVERIFY2(facts.duration < 4.5, qPrintable(QString::number(facts.duration)));
    }

    void whatIsNotMediaFails_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("text named .mpg") << mediaFixture(Fixture::NotMedia);
        QTest::newRow("missing") << QString(QDir::tempPath() + "/no-such-file.vob");
        QTest::newRow("folder") << QDir::tempPath();
    }

    void whatIsNotMediaFails()
    {
        QFETCH(QString, path);
        try {
            moraengine::mediaLengthMilliseconds(path.toStdString());
            // QFAIL records the failure and returns, so the handler below sees only what the
            // engine throws; another exception type is not caught here.
            QFAIL("a length was reported");
        } catch (const moraengine::MediaProbeError& e) {
            // The message must name the path it was given.
            QVERIFY2(QString(e.what()).contains(path), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(MediaLengthTest)
#include "tst_media_length.moc"
