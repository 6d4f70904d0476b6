#include "platform/PlatformError.h"
#include "platform/encoder/EncoderBinding.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"
#include "helpers/TestPrefix.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace moratest;

Q_DECLARE_METATYPE(moratest::Fixture)

namespace {

struct Observed {
    QList<int> states;
    bool allOnCallerThread = true;
};

// The window's per-file set-up, in its order, then Start and a wait in the event loop
// until the stopped event arrives.
Observed runFile(wm::WMEncoder& encoder, const QString& input, const QString& output, const QString& profile,
                 QString* thrown)
{
    Observed observed;
    QEventLoop loop;
    QThread* caller = QThread::currentThread();
    const auto connection = QObject::connect(&encoder, &wm::WMEncoder::OnStateChange, &encoder, [&](int state) {
        observed.states << state;
        observed.allOnCallerThread = observed.allOnCallerThread && QThread::currentThread() == caller;
        if (state == wm::WMENC_ENCODER_STOPPED)
            loop.quit();
    });
    try {
        encoder.Reset();
        auto group = encoder.SourceGroupCollection()->Add("SG_1");
        auto video = group->AddSource(wm::WMENC_VIDEO);
        auto audio = group->AddSource(wm::WMENC_AUDIO);
        auto profiles = encoder.ProfileCollection();
        for (int i = 0; i < profiles->Count(); ++i) {
            if (profiles->Item(i)->Name() == profile)
                group->setProfile(profiles->Item(i));
        }
        video->SetInput(input, "", "");
        audio->SetInput(input, "", "");
        audio->setPreProcessPass(0);
        video->setPreProcessPass(0);
        encoder.File()->setLocalFileName(output);
        encoder.PrepareToEncode(true);
        if (audio->SourceDuration() <= 0)
            *thrown = QStringLiteral("no length");
        encoder.Start();
    } catch (const PlatformError& e) {
        *thrown = e.description();
        QObject::disconnect(connection);
        return observed;
    }
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return observed;
}

} // namespace

class EncoderBindingTest : public QObject {
    Q_OBJECT
private slots:
    void eventsArriveInOrderOnTheCallersThread()
    {
        TestPrefix prefix;
        QVERIFY(prefix.isValid());
        prefix.installShippedProfiles();
        QVERIFY(QDir().mkpath(prefix.driveC("Out")));
        auto encoder = wm::CreateEncoder(prefix.drives(), prefix.systemDrive());
        const QString input = prefix.drives().toWindowsPath(mediaFixture(Fixture::Avi));
        QVERIFY(input.startsWith("Z:\\"));
        QString thrown;
        const Observed observed = runFile(*encoder, input, "C:\\Out\\clip.wmv", "Rizuru ROR Low CBR", &thrown);
        QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
        QCOMPARE(observed.states, (QList<int>{1, 2, 4, 5}));
        QVERIFY(observed.allOnCallerThread);
        QCOMPARE(encoder->LastError(), QString());
        const QString host = prefix.driveC("Out/clip.wmv");
        QCOMPARE(decodeErrors(host), QString());
        QCOMPARE(encoder->File()->LocalFileName(), QString("C:\\Out\\clip.wmv"));
        const wm::ArchiveStatistics archive = encoder->Statistics()->archiveStatistics();
        QCOMPARE(archive.ArchiveSizeRaw, QFileInfo(host).size());
        QVERIFY(qAbs(archive.ArchiveDuration() * 10 - 4.0) < 0.2);  // ten times the value is seconds
        QCOMPARE(encoder->Statistics()->outputStatistics().ReferenceBitRate, 192000);
        // After the stopped event the encoder is idle, and Stop fails as the window expects.
        QVERIFY_THROWS_EXCEPTION(PlatformError, encoder->Stop());
    }

    void failureDuringEncodingIsKeptAsLastError()
    {
        TestPrefix prefix;
        prefix.installShippedProfiles();
        QVERIFY(QDir().mkpath(prefix.driveC("Out")));
        auto encoder = wm::CreateEncoder(prefix.drives(), prefix.systemDrive());
        // Damaged after its first second: found only while encoding.
        const QString input = prefix.drives().toWindowsPath(mediaFixture(Fixture::CorruptAvi));
        QString thrown;
        const Observed observed = runFile(*encoder, input, "C:\\Out\\cut.wmv", "Rizuru ROR Low CBR", &thrown);
        QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
        QCOMPARE(observed.states, (QList<int>{1, 2, 4, 5}));
        QVERIFY2(encoder->LastError().contains(input), qPrintable(encoder->LastError()));
        QVERIFY(!QFile::exists(prefix.driveC("Out/cut.wmv")));
    }

    void errorsNameFilesByTheirWindowsPaths_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing input") << "C:\\Video\\missing.vob" << "C:\\Out\\x.wmv" << "C:\\Video\\missing.vob";
        QTest::newRow("missing output folder") << "" << "C:\\Nowhere\\x.wmv" << "C:\\Nowhere";
    }

    void errorsNameFilesByTheirWindowsPaths()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, named);
        TestPrefix prefix;
        prefix.installShippedProfiles();
        QVERIFY(QDir().mkpath(prefix.driveC("Out")));
        QVERIFY(QDir().mkpath(prefix.driveC("Video")));
        if (input.isEmpty())
            input = prefix.drives().toWindowsPath(mediaFixture(Fixture::Avi));
        auto encoder = wm::CreateEncoder(prefix.drives(), prefix.systemDrive());
        QString thrown;
        const Observed observed = runFile(*encoder, input, output, "Rizuru ROR Low CBR", &thrown);
        QVERIFY(observed.states.isEmpty());
        QVERIFY2(thrown.contains(named), qPrintable(thrown));
        QVERIFY2(!thrown.contains(prefix.root()), qPrintable(thrown));
    }

    void missingEngineIsReported()
    {
        TestPrefix prefix;
        prefix.removeEngine();
        try {
            wm::CreateEncoder(prefix.drives(), prefix.systemDrive());
            QFAIL("an encoder was created without its engine");
        } catch (const PlatformError& e) {
            QVERIFY2(e.description().contains("C:\\Program Files\\Windows Media Components\\Encoder\\WMEncEng.dll"),
                     qPrintable(e.description()));
        }
        QVERIFY_THROWS_EXCEPTION(PlatformError, wm::CreateProfileManager(prefix.drives(), prefix.systemDrive()));
    }

    void profileCollectionFollowsTheProfilesFolder()
    {
        TestPrefix prefix;
        const int builtIns = wm::CreateEncoder(prefix.drives(), prefix.systemDrive())->ProfileCollection()->Count();
        QVERIFY(builtIns > 0);
        prefix.installShippedProfiles();
        auto profiles = wm::CreateEncoder(prefix.drives(), prefix.systemDrive())->ProfileCollection();
        QCOMPARE(profiles->Count(), builtIns + 12);
        QCOMPARE(profiles->Item(builtIns)->Name(), QString("Rizoze VOZ High CBR"));
        QVERIFY_THROWS_EXCEPTION(PlatformError, profiles->Item(profiles->Count()));
    }

    void profileDetailsCarryTheAudience()
    {
        TestPrefix prefix;
        prefix.installShippedProfiles();
        auto manager = wm::CreateProfileManager(prefix.drives(), prefix.systemDrive());
        const QString details = manager->ProfileDetails("Rizuru ROR Medium CBR", 0);
        QCOMPARE(details.split("\r\n").first(), QString("Audience:\t304 Kbps"));
        QVERIFY(details.contains("Video:\t") && details.contains("Audio:\t"));
        QVERIFY_THROWS_EXCEPTION(PlatformError, manager->ProfileDetails("No such profile", 0));
    }
};

QTEST_MAIN(EncoderBindingTest)
#include "tst_encoder_binding.moc"
