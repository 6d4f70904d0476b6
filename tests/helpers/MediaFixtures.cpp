/*
 * Makes test media on first request and returns the path of the kept file. mediaFixture takes the
 * fixture's Recipe, forms a versioned path from it and hands that to madeOnce with the maker,
 * which runs ffmpeg or writes the bytes itself. The makers of the truncated and corrupt files call
 * mediaFixture again for the plain AVI they start from. Nothing ties fixtureSeconds to the d=
 * lengths in the recipes, so the two must be changed together.
 */
#include "MediaFixtures.h"

#include "helpers/FfmpegRunner.h"
#include "helpers/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <functional>
#include <stdexcept>

namespace moratest {
namespace {

// The exception leaves a maker at the step that failed, so JoinedMpeg, for one, never joins parts
// that were not made.
void runFfmpegOrThrow(const QStringList& arguments)
{
    const ProgramRun run = runFfmpeg(arguments);
    if (!run.ok)
        throw std::runtime_error("ffmpeg failed to make a fixture: " + run.err.toStdString()
                                 + " (arguments: " + arguments.join(QLatin1Char(' ')).toStdString() + ")");
}

// The arguments for one generated input. Adding two results gives ffmpeg two inputs, here a
// picture and a tone, which it puts together in one output.
QStringList lavfi(const QString& graph)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

// Made by ffmpeg into target (a file name ending as the fixture does).
using Maker = std::function<void(const QString& target)>;

struct Recipe {
    QString name;     // file name stem and extension
    QString version;  // changes whenever the way of making it changes
    Maker make;
};

// The switch has no default, so a compiler can warn about an enumerator without a recipe; the
// throw at the end catches a value outside the enum.
Recipe recipeOf(Fixture fixture)
{
    switch (fixture) {
    case Fixture::VcdDat:
        return {"vcd.dat", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=352x240:r=30000/1001:d=4") + lavfi("sine=f=440:r=44100:d=4")
                              + QStringList{"-target", "ntsc-vcd", "-f", "vcd", t});
                }};
    case Fixture::DvdVob:
        return {"dvd.vob", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=720x576:r=25:d=4") + lavfi("sine=f=330:r=48000:d=4")
                              + QStringList{"-target", "pal-dvd", "-b:v", "2M", "-f", "vob", t});
                }};
    case Fixture::Avi:
        return {"clip.avi", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=320x240:r=25:d=4") + lavfi("sine=f=550:r=44100:d=4")
                              + QStringList{"-ac", "2", "-c:v", "mpeg4", "-q:v", "4", "-c:a", "pcm_s16le", t});
                }};
    case Fixture::Wmv:
        return {"clip.wmv", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=320x240:r=25:d=4") + lavfi("sine=f=660:r=44100:d=4")
                              + QStringList{"-ac", "2", "-c:v", "wmv2", "-b:v", "400k", "-c:a", "wmav2", "-b:a", "64k",
                                            "-f", "asf", t});
                }};
    case Fixture::Wav:
        return {"tone.wav", "2", [](const QString& t) {
                    // The sine source peaks at 1/8 of full scale, about -18 dBFS. volume=4 adds
                    // about 12 dB and spreading one channel over two takes about 3 dB, which
                    // leaves the peak near -9 dBFS.
                    runFfmpegOrThrow(lavfi("sine=f=440:r=44100:d=4") + QStringList{"-ac", "2", "-af", "volume=4", "-c:a", "pcm_s16le", t});
                }};
    case Fixture::Mp3:
        return {"tone.mp3", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("sine=f=880:r=44100:d=4") + QStringList{"-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", t});
                }};
    case Fixture::BorderedVideo:
        return {"bordered.avi", "1", [](const QString& t) {
                    // The 240x180 grey picture is placed at 40,30 in a 320x240 red one: 40 + 240 +
                    // 40 = 320 and 30 + 180 + 30 = 240.
                    runFfmpegOrThrow(lavfi("color=c=gray:s=240x180:r=25:d=3") + lavfi("sine=r=44100:d=3")
                              + QStringList{"-vf", "pad=320:240:40:30:color=red", "-ac", "2", "-c:v", "mpeg4", "-q:v",
                                            "2", "-c:a", "pcm_s16le", t});
                }};
    case Fixture::SilentVideo:
        return {"silent.avi", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=320x240:r=25:d=3") + QStringList{"-c:v", "mpeg4", "-an", t});
                }};
    case Fixture::RampVideo:
        return {"ramp.avi", "1", [](const QString& t) {
                    // The grey level follows the time T, so at 2 s it is 120, and 128 in both
                    // colour planes means no colour. A key-frame interval of 250 is longer than
                    // the clip's 100 pictures, so no second key frame falls due by count.
                    runFfmpegOrThrow(lavfi("color=c=black:s=320x240:r=25:d=4") + lavfi("sine=r=44100:d=4")
                              + QStringList{"-vf", "geq=lum='min(255,60*T)':cb=128:cr=128", "-ac", "2", "-c:v", "mpeg4",
                                            "-q:v", "2", "-g", "250", "-c:a", "pcm_s16le", t});
                }};
    case Fixture::JoinedMpeg:
        return {"joined.mpg", "1", [](const QString& t) {
                    // The parts are named after the target, so they lie beside it and still end in
                    // .mpg.
                    const QString first = t + QStringLiteral(".a.mpg");
                    const QString second = t + QStringLiteral(".b.mpg");
                    for (const QString& part : {first, second})
                        runFfmpegOrThrow(lavfi("testsrc2=s=352x288:r=25:d=3") + lavfi("sine=r=44100:d=3")
                                  + QStringList{"-c:v", "mpeg1video", "-b:v", "800k", "-c:a", "mp2", "-f", "mpeg", part});
                    // Joining bytes without another ffmpeg pass keeps the second part's own
                    // headers and timestamps, which start over in the middle of the file.
                    writeWholeFile(t, readWholeFile(first) + readWholeFile(second));
                    QFile::remove(first);
                    QFile::remove(second);
                }};
    case Fixture::TruncatedAvi:
        return {"truncated.avi", "1", [](const QString& t) {
                    const QByteArray whole = readWholeFile(mediaFixture(Fixture::Avi));
                    // Multiplied before dividing, because 45 / 100 in whole numbers is 0; 1000
                    // bytes would keep the first 450.
                    writeWholeFile(t, whole.left(whole.size() * 45 / 100));
                }};
    case Fixture::CorruptAvi:
        return {"corrupt.avi", "2", [](const QString& t) {
                    QByteArray data = readWholeFile(mediaFixture(Fixture::Avi));
                    QRandomGenerator noise(20240601);  // the same noise every time
                    // The first 35 % stays as it was, so the file still begins like an AVI. Of
                    // 1000 bytes, 350 to 999 are replaced, each by a value from 0 to 255.
                    for (qsizetype i = data.size() * 35 / 100; i < data.size(); ++i)
                        data[i] = static_cast<char>(noise.bounded(256));
                    writeWholeFile(t, data);
                }};
    case Fixture::NotMedia:
        return {"notes.mpg", "1", [](const QString& t) {
                    QByteArray text;
                    for (int i = 0; i < 200; ++i)
                        text += "Shopping list: milk, bread, tea. Call the garage about the car on Tuesday.\n";
                    writeWholeFile(t, text);
                }};
    case Fixture::SilentMpeg:
        return {"silent.mpg", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=352x288:r=25:d=3")
                                     + QStringList{"-c:v", "mpeg1video", "-b:v", "800k", "-an", "-f", "mpeg", t});
                }};
    case Fixture::SilentWmv:
        return {"silent.wmv", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=320x240:r=25:d=3")
                                     + QStringList{"-c:v", "wmv2", "-b:v", "400k", "-an", "-f", "asf", t});
                }};
    case Fixture::LongVob:
        return {"long.vob", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=352x288:r=25:d=60") + lavfi("sine=f=300:r=48000:d=60")
                              + QStringList{"-c:v", "mpeg2video", "-b:v", "1500k", "-c:a", "mp2", "-b:a", "192k", "-f",
                                            "vob", t});
                }};
    case Fixture::HdVob:
        return {"hd.vob", "1", [](const QString& t) {
                    runFfmpegOrThrow(lavfi("testsrc2=s=1920x1080:r=25:d=40") + lavfi("sine=f=300:r=48000:d=40")
                              + QStringList{"-c:v", "mpeg2video", "-b:v", "8000k", "-c:a", "mp2", "-b:a", "192k", "-f",
                                            "vob", t});
                }};
    }
    throw std::logic_error("unknown fixture");
}

} // namespace

QString fixtureFolder(const QString& family)
{
    // Without the variable the fixtures go to the system's temporary folder.
    QString base = qEnvironmentVariable("MORA_TEST_BUILD_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    QString folder = base + QStringLiteral("/test-fixtures");
    if (!family.isEmpty())
        folder += QLatin1Char('/') + family;
    // mkpath makes missing parents too and succeeds when the folder already exists, so each call
    // may repeat it.
    QDir().mkpath(folder);
    return folder;
}

QString mediaFixture(Fixture fixture)
{
    const Recipe recipe = recipeOf(fixture);
    const QString folder = fixtureFolder();
    // Version "2" of tone.wav becomes v2-tone.wav, so a v1-tone.wav kept from an older recipe is
    // not used again. A recipe changed without a new version would go on returning the old file.
    const QString path = folder + QLatin1Char('/') + QStringLiteral("v") + recipe.version + QLatin1Char('-') + recipe.name;
    // Made under a temporary name with the same extension, so ffmpeg picks the right
    // container, and renamed when complete.
    return madeOnce(path, folder + QStringLiteral("/partial-") + recipe.name, recipe.make);
}

double fixtureSeconds(Fixture fixture)
{
    switch (fixture) {
    case Fixture::BorderedVideo:
    case Fixture::SilentVideo:
    case Fixture::SilentMpeg:
    case Fixture::SilentWmv:
        return 3.0;
    // Two parts of 3 s each, whatever the headers say.
    case Fixture::JoinedMpeg:
        return 6.0;
    case Fixture::LongVob:
        return 60.0;
    case Fixture::HdVob:
        return 40.0;
    // The truncated and corrupt AVIs get the 4 s of the clip they come from, not the length that
    // still plays. A new fixture of another length needs its own case, or it is silently taken for
    // 4 s.
    default:
        return 4.0;
    }
}

} // namespace moratest
