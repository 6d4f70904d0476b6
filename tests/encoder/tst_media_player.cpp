#include "platform/PlatformError.h"
#include "platform/encoder/MediaPlayer.h"
#include "helpers/MediaFixtures.h"
#include "helpers/TestPrefix.h"

#include <QtTest>

using namespace moratest;

Q_DECLARE_METATYPE(moratest::Fixture)

class MediaPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void reportsTheLength_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::newRow("DVD .vob") << Fixture::DvdVob;
        QTest::newRow("VCD .dat") << Fixture::VcdDat;
        QTest::newRow("MP3") << Fixture::Mp3;
        QTest::newRow("joined MPEG with lying headers") << Fixture::JoinedMpeg;
    }

    void reportsTheLength()
    {
        QFETCH(Fixture, fixture);
        TestPrefix prefix;
        MediaPlayer player(prefix.drives());
        player.setFileName(prefix.drives().toWindowsPath(mediaFixture(fixture)));
        player.Open();
        QVERIFY(qAbs(player.Duration() - fixtureSeconds(fixture)) < 0.15);
    }

    void failsForWhatIsNotMedia_data()
    {
        QTest::addColumn<QString>("windowsPath");
        QTest::newRow("text named .mpg") << QString();
        QTest::newRow("missing") << "C:\\Video\\gone.avi";
    }

    void failsForWhatIsNotMedia()
    {
        QFETCH(QString, windowsPath);
        TestPrefix prefix;
        if (windowsPath.isEmpty())
            windowsPath = prefix.drives().toWindowsPath(mediaFixture(Fixture::NotMedia));
        MediaPlayer player(prefix.drives());
        player.setFileName(windowsPath);
        player.Open();
        try {
            player.Duration();
            QFAIL("a length was reported");
        } catch (const PlatformError& e) {
            QVERIFY2(e.description().contains(windowsPath), qPrintable(e.description()));
        }
    }
};

QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "tst_media_player.moc"
