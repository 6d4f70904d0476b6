/*
 * Checks that encoder profiles survive the way into a .prx file and back, that unusable ones are
 * refused, and that the built-in and shipped sets hold up. The tests that write files start from
 * sampleProfile() and a temporary folder of their own, so none depends on another. Reading a
 * single file throws ProfileFormatError on bad input, while reading a folder passes over such a
 * file and goes on. The text describing a profile is checked together with the figure that
 * ExpectedSize takes back out of it.
 */
#include "moraengine/ProfileFormat.h"

#include "files/ExpectedSize.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace moraengine;

namespace {

// A usable profile that is awkward to store: markup characters and quotes in the name, UTF-8 bytes
// in the description, a fractional frame rate. The audience rate is the sum of the streams, 64500
// + 32000 = 96500, so keep the three in step when changing one.
ProfileData sampleProfile()
{
    ProfileData p;
    p.name = "Sample & <Test> \"Profile\"";
    p.description = "For 56 Kbps modems, with umlauts: \xC3\xA4\xC3\xB6\xC3\xBC";
    p.audienceBitRate = 96500;
    p.mode = RateControl::VBR;
    p.hasVideo = true;
    p.video = {176, 144, 29.97, 64500};
    p.hasAudio = true;
    p.audio = {32000, 22050, 1};
    return p;
}

// The file is closed when it goes out of scope, so the text is on disk for the reader that
// follows. A failed open returns from this helper only; the calling test runs on, already marked
// as failed.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class ProfileFormatTest : public QObject {
    Q_OBJECT
private slots:
    // Goes both through a file and through the text alone, so a failure of the second comparison
    // points at the format and not at the file handling.
    void savedProfileReadsBackUnchanged()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("sample.prx").toStdString();
        saveProfileFile(path, sampleProfile());
        QCOMPARE(readProfileFile(path), sampleProfile());
        QCOMPARE(parseProfile(serializeProfile(sampleProfile())), sampleProfile());
        // Nothing of the atomic save is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"sample.prx"});
    }

    // The channel count is the one difference from the profile saved before, so it alone causes
    // the refusal. Reading the file again shows that a refused save leaves the earlier contents in
    // place.
    void savingAnUnusableProfileChangesNothing()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("sample.prx").toStdString();
        saveProfileFile(path, sampleProfile());
        ProfileData broken = sampleProfile();
        broken.audio.channels = 6;
        QVERIFY_THROWS_EXCEPTION(ProfileFormatError, saveProfileFile(path, broken));
        QCOMPARE(readProfileFile(path), sampleProfile());
    }

    void malformedFilesAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not XML") << QByteArray("this is not a profile");
        QTest::newRow("cut off") << QByteArray("<?xml version=\"1.0\"?><encoderProfile formatVersion=\"1\"><name>x</na");
        QTest::newRow("other root") << QByteArray("<profile formatVersion=\"1\"><name>x</name></profile>");
        QTest::newRow("other version")
            << QByteArray("<encoderProfile formatVersion=\"9\"><name>x</name><audience bitRate=\"1000\" mode=\"CBR\"/>"
                          "<audio bitRate=\"32000\" sampleRate=\"22050\" channels=\"2\"/></encoderProfile>");
        QTest::newRow("no audience")
            << QByteArray("<encoderProfile formatVersion=\"1\"><name>x</name>"
                          "<audio bitRate=\"32000\" sampleRate=\"22050\" channels=\"2\"/></encoderProfile>");
        QTest::newRow("bad mode")
            << QByteArray("<encoderProfile formatVersion=\"1\"><name>x</name><audience bitRate=\"32000\" mode=\"ABR\"/>"
                          "<audio bitRate=\"32000\" sampleRate=\"22050\" channels=\"2\"/></encoderProfile>");
        QTest::newRow("width not a number")
            << QByteArray("<encoderProfile formatVersion=\"1\"><name>x</name><audience bitRate=\"200000\" mode=\"CBR\"/>"
                          "<video width=\"wide\" height=\"240\" frameRate=\"15\" bitRate=\"160000\"/></encoderProfile>");
        // One pixel off 320: the number parses, so the refusal has to come from checking the
        // value.
        QTest::newRow("odd width")
            << QByteArray("<encoderProfile formatVersion=\"1\"><name>x</name><audience bitRate=\"200000\" mode=\"CBR\"/>"
                          "<video width=\"321\" height=\"240\" frameRate=\"15\" bitRate=\"160000\"/></encoderProfile>");
        QTest::newRow("no streams")
            << QByteArray("<encoderProfile formatVersion=\"1\"><name>x</name><audience bitRate=\"1000\" mode=\"CBR\"/>"
                          "</encoderProfile>");
        // The audience rate equals the sound's 16000, so the two agree and what is left to refuse
        // is 16000 bits a second for two channels at 22050 Hz.
        QTest::newRow("sound too thin for wmav2")
            << QByteArray("<encoderProfile formatVersion=\"1\"><name>x</name><audience bitRate=\"16000\" mode=\"CBR\"/>"
                          "<audio bitRate=\"16000\" sampleRate=\"22050\" channels=\"2\"/></encoderProfile>");
        QTest::newRow("unknown sample rate")
            << QByteArray("<encoderProfile formatVersion=\"1\"><name>x</name><audience bitRate=\"32000\" mode=\"CBR\"/>"
                          "<audio bitRate=\"32000\" sampleRate=\"12345\" channels=\"2\"/></encoderProfile>");
        // Writes a file of zero bytes, which must count as malformed and not as a profile of
        // default values.
        QTest::newRow("empty file") << QByteArray();
    }

    // Each text lies as bad.prx beside a good profile. By file name the bad one comes first, so
    // the folder reader has to get past it to reach the good one.
    void malformedFilesAreLeftOut()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        saveProfileFile(dir.filePath("good.prx").toStdString(), sampleProfile());
        writeText(dir.filePath("bad.prx"), text);
        const std::vector<ProfileData> profiles = loadProfileFolder(dir.path().toStdString());
        QCOMPARE(profiles.size(), size_t(1));
        QCOMPARE(profiles.front(), sampleProfile());
        QVERIFY_THROWS_EXCEPTION(ProfileFormatError, readProfileFile(dir.filePath("bad.prx").toStdString()));
    }

    // Saved in the order b, A, c, a, so the order of creation cannot pass for the order of names.
    // Needs a file system that keeps A.prx and a.prx apart.
    void folderIsReadInFileNameOrder()
    {
        QTemporaryDir dir;
        ProfileData p = sampleProfile();
        for (const char* name : {"b", "A", "c", "a"}) {
            p.name = std::string("profile ") + name;
            saveProfileFile(dir.filePath(QString(name) + ".prx").toStdString(), p);
        }
        // The ending counts in capitals too: c.PRX must still be loaded, and in its place after b.
        QFile::rename(dir.filePath("c.prx"), dir.filePath("c.PRX"));
        writeText(dir.filePath("readme.txt"), "not a profile");
        std::vector<std::string> names;
        for (const ProfileData& profile : loadProfileFolder(dir.path().toStdString()))
            names.push_back(profile.name);
        QCOMPARE(names, (std::vector<std::string>{"profile A", "profile a", "profile b", "profile c"}));
        // A folder that does not exist gives an empty list, not an exception.
        QVERIFY(loadProfileFolder(dir.filePath("missing").toStdString()).empty());
    }

    void fileWithoutNameIsNamedByItsStem()
    {
        QTemporaryDir dir;
        std::string text = serializeProfile(sampleProfile());
        // Cuts out the whole name element: the 7 is the length of its closing tag, so the erased
        // stretch runs from the opening tag to just past the closing one.
        const size_t from = text.find("<name>");
        text.erase(from, text.find("</name>") + 7 - from);
        writeText(dir.filePath("Pocket Movie.prx"), QByteArray::fromStdString(text));
        QCOMPARE(readProfileFile(dir.filePath("Pocket Movie.prx").toStdString()).name, std::string("Pocket Movie"));
    }

    void detailsStartWithTheAudienceLine_data()
    {
        QTest::addColumn<int>("audience");
        QTest::addColumn<QString>("firstLine");
        // What the window reads back for its size estimate: whole Kbps, halves to even.
        QTest::addColumn<int>("windowKbps");
        QTest::newRow("whole") << 192000 << "Audience:\t192 Kbps" << 192;
        QTest::newRow("fraction") << 96500 << "Audience:\t96.5 Kbps" << 96;
        // Needed beside the row before it: 96.5 to 96 rules out rounding halves up, and 97.5 to 98
        // rules out cutting the fraction off.
        QTest::newRow("fraction rounding up") << 97500 << "Audience:\t97.5 Kbps" << 98;
        QTest::newRow("small") << 24000 << "Audience:\t24 Kbps" << 24;
    }

    void detailsStartWithTheAudienceLine()
    {
        QFETCH(int, audience);
        QFETCH(QString, firstLine);
        // The streams keep the sample's 64500 and 32000, so a first line of 192 Kbps can only come
        // from audienceBitRate, not from adding them up.
        ProfileData p = sampleProfile();
        p.audienceBitRate = audience;
        // A name mentioning Kbps must not be taken for the audience figure.
        p.name = "Movie (300 Kbps)";
        const QString details = QString::fromStdString(describeProfile(p));
        const QStringList lines = details.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), firstLine);
        // value() gives an empty string for a line that is not there, so a text that is too short
        // fails the check instead of reading past the list.
        QVERIFY(lines.value(1).startsWith("Video:\t"));
        QVERIFY(lines.value(2).startsWith("Audio:\t"));
        QVERIFY(details.contains("176 x 144"));
        QVERIFY(details.contains("29.97 fps"));
        QFETCH(int, windowKbps);
        QCOMPARE(int(ExpectedSize::audienceKbps(details)), windowKbps);
    }

    void shippedProfilesSuitTheHandheld_data()
    {
        QTest::addColumn<QString>("deliverable");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("video");
        QTest::newRow("Vidmora") << "vidmora" << "Rizuru ROR" << true;
        QTest::newRow("Sonmora") << "sonmora" << "Rizoze VOZ" << false;
    }

    // Three levels in two modes make the six profiles. As each of the six is also opened by its
    // name, the count leaves no room for another loadable profile in the folder.
    void shippedProfilesSuitTheHandheld()
    {
        QFETCH(QString, deliverable);
        QFETCH(QString, family);
        QFETCH(bool, video);
        const QString folder = QStringLiteral(MORA_SOURCE_DIR "/deliverables/") + deliverable + "/profiles";
        const std::vector<ProfileData> profiles = loadProfileFolder(folder.toStdString());
        QCOMPARE(profiles.size(), size_t(6));
        for (const char* mode : {"CBR", "VBR"}) {
            // Start again for each mode, because the levels are compared within CBR or VBR only.
            // From Low to High the total rate must rise at every step, while the frame rate may
            // stay the same but not fall.
            int lastTotal = 0;
            double lastRate = 0;
            for (const char* level : {"Low", "Medium", "High"}) {
                const QString name = family + " " + level + " " + mode;
                QVERIFY2(QFile::exists(folder + "/" + name + ".prx"), qPrintable(name));
                const ProfileData p = readProfileFile((folder + "/" + name + ".prx").toStdString());
                QCOMPARE(QString::fromStdString(p.name), name);
                QCOMPARE(p.mode, QString(mode) == "CBR" ? RateControl::CBR : RateControl::VBR);
                QCOMPARE(p.hasVideo, video);
                QVERIFY(p.hasAudio);
                QVERIFY(profileProblem(p).empty());
                // For a profile of sound alone the video's bit rate is left out of the sum,
                // whatever the field holds.
                QCOMPARE(p.audienceBitRate, (p.hasVideo ? p.video.bitRate : 0) + p.audio.bitRate);
                QVERIFY2(p.audienceBitRate > lastTotal, qPrintable(name));
                lastTotal = p.audienceBitRate;
                if (video) {
                    QCOMPARE(p.video.width, 320);
                    QCOMPARE(p.video.height, 240);
                    QVERIFY(p.video.frameRate >= 10 && p.video.frameRate <= 30);
                    QVERIFY(p.video.frameRate >= lastRate);
                    lastRate = p.video.frameRate;
                }
            }
        }
    }

    // A profile counts towards just one of the two flags, so both being set means that there is
    // one with video and another without.
    void builtinProfilesAreUsable()
    {
        const std::vector<ProfileData> builtins = builtinProfiles();
        QVERIFY(builtins.size() >= 2);
        bool anyVideo = false;
        bool anyAudioOnly = false;
        for (const ProfileData& p : builtins) {
            QVERIFY2(profileProblem(p).empty(), p.name.c_str());
            anyVideo = anyVideo || p.hasVideo;
            anyAudioOnly = anyAudioOnly || !p.hasVideo;
        }
        QVERIFY(anyVideo && anyAudioOnly);
    }
};

// Runs on a core application without a display. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ProfileFormatTest)
#include "tst_profile_format.moc"
