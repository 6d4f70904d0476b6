// The picture's shape and fields in the engine's outputs, checked by decoding them: a
// 16:9 DVD keeps its shape between black bars and a drawn disc stays round; a 4:3 picture
// fills the frame; cropping to 2.35:1 letterboxes further; a profile that asks to stretch
// fills the frame; an interlaced picture with fast motion comes out without combs.
#include "EngineRun.h"
#include "engine/src/PictureFitting.h"

#include "helpers/FfmpegRunner.h"
#include "helpers/TestFiles.h"
#include "helpers/MediaFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using moraengine::PictureFit;
using moraengine::ProfileData;

Q_DECLARE_METATYPE(moraengine::PictureFit)

namespace {

// Inputs of this test, made with the ffmpeg program into the build tree on first use.
enum class Input {
    Wide,             // 16:9 PAL DVD: MPEG-2 720x576, sample aspect 64:45, a white disc on grey, 2 s
    Square,           // 4:3 MPEG-2 640x480 of square pixels with a smaller disc (inside a 2.35:1 crop), 2 s
    InterlacedMotion, // 640x480 interlaced (top field first): a white bar crossing grey at 12 pixels a field
    ProgressiveMotion, // the same motion as whole pictures at 25 a second
    // The progressive motion, then the interlaced one, joined as one recording: a disc
    // that opens with a progressive title
    ProgressiveThenInterlaced
};

QString runFfmpeg(const QStringList& arguments, QByteArray* output = nullptr)
{
    const moratest::ProgramRun run = moratest::runFfmpeg(arguments);
    if (!run.ok)
        return QStringLiteral("ffmpeg failed: ") + QString::fromUtf8(run.err);
    if (output)
        *output = run.out;
    return {};
}

// A white disc centred on mid grey, drawn on a picture of square pixels of the display
// size, to be stored at the stored size.
QString discPicture(int displayWidth, int displayHeight, int radius)
{
    return QStringLiteral("color=c=0x808080:s=%1x%2:r=25,format=yuv420p,"
                          "geq=lum='if(lt(hypot(X-%3\\,Y-%4)\\,%5)\\,235\\,128)':cb=128:cr=128")
        .arg(displayWidth)
        .arg(displayHeight)
        .arg(displayWidth / 2)
        .arg(displayHeight / 2)
        .arg(radius);
}

QString movingBar(int fieldsPerSecond, int pixelsPerPicture)
{
    return QStringLiteral("color=c=0x404040:s=640x480:r=%1,format=yuv420p[bg];"
                          "color=c=white:s=64x320:r=%1,format=yuv420p[fg];"
                          "[bg][fg]overlay=x='mod(n*%2\\,576)':y=80")
        .arg(fieldsPerSecond)
        .arg(pixelsPerPicture);
}

QStringList inputArguments(Input input)
{
    const QStringList sound{"-f", "lavfi", "-i", "sine=f=440:r=48000:d=2"};
    const QStringList mpeg2{"-t", "2", "-c:v", "mpeg2video", "-q:v", "2", "-c:a", "mp2", "-f", "vob"};
    switch (input) {
    case Input::Wide:
        return QStringList{"-f", "lavfi", "-i", discPicture(1024, 576, 150) + ",scale=720:576,setsar=64/45"} + sound + mpeg2
            + QStringList{"-aspect", "16:9"};
    case Input::Square:
        return QStringList{"-f", "lavfi", "-i", discPicture(640, 480, 100) + ",setsar=1"} + sound + mpeg2
            + QStringList{"-aspect", "4:3"};
    case Input::InterlacedMotion:
        // Each picture's lines alternate between two moments a fiftieth of a second apart.
        return QStringList{"-f", "lavfi", "-i", movingBar(50, 12) + ",tinterlace=mode=interleave_top,setfield=tff"}
            + sound + mpeg2 + QStringList{"-flags", "+ildct+ilme", "-top", "1", "-aspect", "4:3"};
    case Input::ProgressiveMotion:
        return QStringList{"-f", "lavfi", "-i", movingBar(25, 24)} + sound + mpeg2 + QStringList{"-aspect", "4:3"};
    case Input::ProgressiveThenInterlaced:
        break;  // joined from two others
    }
    throw std::logic_error("unknown input");
}

QString inputName(Input input)
{
    switch (input) {
    case Input::Wide: return QStringLiteral("shape-v1-wide.vob");
    case Input::Square: return QStringLiteral("shape-v1-square.vob");
    case Input::InterlacedMotion: return QStringLiteral("shape-v1-interlaced.vob");
    case Input::ProgressiveMotion: return QStringLiteral("shape-v1-progressive.vob");
    case Input::ProgressiveThenInterlaced: return QStringLiteral("shape-v1-progressive-then-interlaced.vob");
    }
    throw std::logic_error("unknown input");
}

// MPEG program streams joined byte for byte, as recordings are joined: the second one's
// clock starts again from its beginning.
QString joinFiles(const QStringList& parts, const QString& target)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return out.errorString();
    for (const QString& part : parts) {
        QFile in(part);
        if (!in.open(QIODevice::ReadOnly) || out.write(in.readAll()) != in.size())
            return QStringLiteral("cannot join ") + part;
    }
    return {};
}

QString inputFile(Input input)
{
    const QString folder = moratest::fixtureFolder();
    const QString path = folder + QLatin1Char('/') + inputName(input);
    return madeOnce(path, folder + QStringLiteral("/partial-") + inputName(input), [&](const QString& partial) {
        const QString failure = input == Input::ProgressiveThenInterlaced
            ? joinFiles({inputFile(Input::ProgressiveMotion), inputFile(Input::InterlacedMotion)}, partial)
            : runFfmpeg(inputArguments(input) + QStringList{partial});
        if (!failure.isEmpty())
            throw std::runtime_error("cannot make " + path.toStdString() + ": " + failure.toStdString());
    });
}

// Every picture of a file, decoded to grey levels at the given size.
struct GreyPictures {
    int width = 0;
    int height = 0;
    QByteArray data;

    int count() const { return width > 0 && height > 0 ? int(data.size() / (qsizetype(width) * height)) : 0; }
    // The pictures from first up to, not including, end.
    GreyPictures range(int first, int end) const
    {
        GreyPictures part = *this;
        const qsizetype size = qsizetype(width) * height;
        part.data = data.mid(first * size, (end - first) * size);
        return part;
    }
    int at(int picture, int x, int y) const
    {
        return static_cast<unsigned char>(data[qsizetype(picture) * width * height + qsizetype(y) * width + x]);
    }
};

GreyPictures decodeGrey(const QString& path, int width, int height)
{
    GreyPictures pictures{width, height, {}};
    const QString failure = runFfmpeg({"-i", path, "-an", "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "gray", "-"}, &pictures.data);
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    return pictures;
}

// Rows (or columns) from an edge inward that are black: every pixel darker than 40 of
// 255 (black is 16 in the coded range, coding noise stays well below 40).
int blackLines(const GreyPictures& p, int picture, bool rows, bool fromStart)
{
    const int lines = rows ? p.height : p.width;
    const int length = rows ? p.width : p.height;
    int count = 0;
    for (int i = 0; i < lines; ++i) {
        const int line = fromStart ? i : lines - 1 - i;
        for (int j = 0; j < length; ++j) {
            if ((rows ? p.at(picture, j, line) : p.at(picture, line, j)) >= 40)
                return count;
        }
        ++count;
    }
    return count;
}

// Width over height of the bright disc: the extent of pixels brighter than half-way
// between the grey and the white, along the row and the column through its middle.
double measuredDiscShape(const GreyPictures& p, int picture)
{
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(picture, x, y) > 190) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left || bottom < top)
        return 0.0;
    return double(right - left + 1) / double(bottom - top + 1);
}

// Combing: a column whose level zig-zags over four lines in a row, each step larger than
// 12 levels, as where the lines of two moments of a moving edge alternate. Per thousand
// pixels of the pictures.
double combPerMille(const GreyPictures& p)
{
    qint64 combed = 0;
    const int pictures = p.count();
    for (int n = 0; n < pictures; ++n) {
        for (int x = 0; x < p.width; ++x) {
            for (int y = 0; y + 3 < p.height; ++y) {
                const int d0 = p.at(n, x, y + 1) - p.at(n, x, y);
                const int d1 = p.at(n, x, y + 2) - p.at(n, x, y + 1);
                const int d2 = p.at(n, x, y + 3) - p.at(n, x, y + 2);
                if (qAbs(d0) > 12 && qAbs(d1) > 12 && qAbs(d2) > 12 && (d0 > 0) != (d1 > 0) && (d1 > 0) != (d2 > 0))
                    ++combed;
            }
        }
    }
    return pictures ? 1000.0 * double(combed) / (double(pictures) * p.width * p.height) : -1.0;
}

// Measured on the progressive twin of the moving bar through the engine: 0.0 per mille
// (no column of it zig-zags), and on the interlaced one encoded without deinterlacing, 29
// per mille. The threshold leaves room for coding noise and is far below real combing.
constexpr double kCombThresholdPerMille = 0.5;

// Shrunk to the handheld's 240 lines, the lines of the two moments are averaged rather
// than left side by side: a moving edge comes out doubled, with a band of a level between
// the bar's and the background's as wide as the bar moved in a field. Ghosting: the share
// of pixels of the bar's rows (the middle third of the picture) at such a level, per
// mille. Measured: 0.0 on the progressive twin through the engine (its scaled edges step
// past the band), 44 on the interlaced one shrunk with its fields mixed. The threshold
// leaves room for coding noise.
constexpr double kGhostThresholdPerMille = 4.0;

double ghostPerMille(const GreyPictures& p)
{
    qint64 between = 0;
    qint64 all = 0;
    const int pictures = p.count();
    for (int n = 0; n < pictures; ++n) {
        for (int y = p.height / 3; y < 2 * p.height / 3; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const int level = p.at(n, x, y);
                between += level > 112 && level < 207;
                ++all;
            }
        }
    }
    return all ? 1000.0 * double(between) / double(all) : -1.0;
}

ProfileData videoProfile(int width, int height, PictureFit fit)
{
    ProfileData profile;
    profile.name = "Picture test";
    profile.mode = moraengine::RateControl::VBR;
    profile.hasVideo = true;
    profile.video = {width, height, 25.0, 2000000};
    profile.video.fit = fit;
    profile.hasAudio = true;
    profile.audio = {64000, 44100, 2};
    profile.audienceBitRate = profile.video.bitRate + profile.audio.bitRate;
    return profile;
}

} // namespace

class PictureShapeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_out;
    EngineHarness m_engine;

    QString encode(Input input, const ProfileData& profile, const RunOptions& options, const QString& name)
    {
        const QString out = m_out.filePath(name);
        auto encoder = m_engine.makeEncoder();
        const RunResult result = encodeFile(*encoder, inputFile(input), out, profile, options);
        if (!result.thrown.isEmpty() || !result.lastError.isEmpty())
            qWarning("%s%s", qPrintable(result.thrown), qPrintable(result.lastError));
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        for (Input input : {Input::Wide, Input::Square, Input::InterlacedMotion, Input::ProgressiveMotion})
            inputFile(input);
    }

    // The placement itself, in worked cases.
    void placementOfWorkedCases_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("aspectNum");
        QTest::addColumn<int>("aspectDen");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<PictureFit>("fit");
        QTest::addColumn<QRect>("expected");  // the picture's part of the frame
        QTest::newRow("16:9 PAL DVD") << 720 << 576 << 64 << 45 << 320 << 240 << PictureFit::KeepShape
                                      << QRect(0, 30, 320, 180);
        QTest::newRow("16:9 NTSC DVD") << 720 << 480 << 32 << 27 << 320 << 240 << PictureFit::KeepShape
                                       << QRect(0, 30, 320, 180);
        QTest::newRow("4:3 PAL DVD") << 720 << 576 << 16 << 15 << 320 << 240 << PictureFit::KeepShape
                                     << QRect(0, 0, 320, 240);
        QTest::newRow("no aspect: square pixels") << 640 << 480 << 0 << 1 << 320 << 240 << PictureFit::KeepShape
                                                  << QRect(0, 0, 320, 240);
        QTest::newRow("2.35:1 crop of 4:3") << 640 << 272 << 1 << 1 << 320 << 240 << PictureFit::KeepShape
                                            << QRect(0, 52, 320, 136);
        QTest::newRow("4:3 in a 16:9 frame") << 640 << 480 << 1 << 1 << 320 << 180 << PictureFit::KeepShape
                                             << QRect(40, 0, 240, 180);
        // 352 x 240 at 1:1 is 1.47:1: 218.2 lines of picture, bars rounded to even ones.
        QTest::newRow("VCD of square pixels") << 352 << 240 << 1 << 1 << 320 << 240 << PictureFit::KeepShape
                                              << QRect(0, 10, 320, 220);
        QTest::newRow("stretch") << 720 << 576 << 64 << 45 << 320 << 240 << PictureFit::Stretch
                                 << QRect(0, 0, 320, 240);
    }

    void placementOfWorkedCases()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, aspectNum);
        QFETCH(int, aspectDen);
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        QFETCH(PictureFit, fit);
        QFETCH(QRect, expected);
        const moraengine::PicturePlacement place =
            moraengine::placePicture(width, height, AVRational{aspectNum, aspectDen}, frameWidth, frameHeight, fit);
        QCOMPARE(QRect(place.x, place.y, place.width, place.height), expected);
    }

    void pictureKeepsItsShape_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("cropTopBottom");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<PictureFit>("fit");
        QTest::addColumn<int>("minBar");  // lines at the top and at the bottom
        QTest::addColumn<int>("maxBar");
        QTest::addColumn<int>("minSide");  // columns at the left and at the right
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<double>("discShape");  // the disc's width over its height as shown
        QTest::newRow("16:9 DVD letterboxed") << int(Input::Wide) << 0 << 320 << 240 << PictureFit::KeepShape << 28
                                              << 32 << 0 << 0 << 1.0;
        QTest::newRow("4:3 fills the frame") << int(Input::Square) << 0 << 320 << 240 << PictureFit::KeepShape << 0
                                             << 0 << 0 << 0 << 1.0;
        // 640 x 272 of picture is 2.35:1: 136 lines of it and bars of 52.
        QTest::newRow("2.35:1 crop letterboxed further") << int(Input::Square) << 104 << 320 << 240
                                                         << PictureFit::KeepShape << 50 << 54 << 0 << 0 << 1.0;
        QTest::newRow("4:3 in a 16:9 frame pillarboxed") << int(Input::Square) << 0 << 320 << 180
                                                         << PictureFit::KeepShape << 0 << 0 << 38 << 42 << 1.0;
        // 16:9 squeezed into 4:3: the disc comes out three quarters as wide as it is tall.
        QTest::newRow("stretch fills the frame") << int(Input::Wide) << 0 << 320 << 240 << PictureFit::Stretch << 0
                                                 << 0 << 0 << 0 << 0.75;
    }

    void pictureKeepsItsShape()
    {
        QFETCH(int, input);
        QFETCH(int, cropTopBottom);
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        QFETCH(PictureFit, fit);
        QFETCH(int, minBar);
        QFETCH(int, maxBar);
        QFETCH(int, minSide);
        QFETCH(int, maxSide);
        QFETCH(double, discShape);

        RunOptions options;
        if (cropTopBottom > 0) {
            options.crop = true;
            options.cropTop = options.cropBottom = cropTopBottom;
        }
        const QString out = encode(Input(input), videoProfile(frameWidth, frameHeight, fit), options,
                                   QStringLiteral("shape-%1.wmv").arg(QTest::currentDataTag()));
        const GreyPictures pictures = decodeGrey(out, frameWidth, frameHeight);
        QVERIFY2(pictures.count() >= 40, qPrintable(QStringLiteral("%1 pictures decoded").arg(pictures.count())));

        for (const int n : {5, pictures.count() / 2, pictures.count() - 2}) {
            const int top = blackLines(pictures, n, true, true);
            const int bottom = blackLines(pictures, n, true, false);
            const int left = blackLines(pictures, n, false, true);
            const int right = blackLines(pictures, n, false, false);
            const QString where = QStringLiteral("picture %1: bars top %2, bottom %3, left %4, right %5")
                                      .arg(n).arg(top).arg(bottom).arg(left).arg(right);
            QVERIFY2(top >= minBar && top <= maxBar && bottom >= minBar && bottom <= maxBar, qPrintable(where));
            QVERIFY2(left >= minSide && left <= maxSide && right >= minSide && right <= maxSide, qPrintable(where));
            const double shape = measuredDiscShape(pictures, n);
            QVERIFY2(qAbs(shape / discShape - 1.0) <= 0.03,
                     qPrintable(QStringLiteral("picture %1: the disc's width / height is %2, expected %3")
                                    .arg(n).arg(shape).arg(discShape)));
        }
    }

    // The moving bar's edges through the engine at the source's own size, where combs
    // would pass through the scaler untouched (a frame of more lines than a field: the
    // motion-adaptive filter); the progressive twin shows the threshold holds for a
    // picture without fields, and the source itself that the metric sees combs where they
    // are.
    void interlacedMotionShowsNoCombs()
    {
        const ProfileData profile = videoProfile(640, 480, PictureFit::KeepShape);
        const QString interlaced = encode(Input::InterlacedMotion, profile, {}, QStringLiteral("comb-interlaced.wmv"));
        const QString progressive = encode(Input::ProgressiveMotion, profile, {}, QStringLiteral("comb-progressive.wmv"));

        const GreyPictures source = decodeGrey(inputFile(Input::InterlacedMotion), 640, 480);
        const GreyPictures fromInterlaced = decodeGrey(interlaced, 640, 480);
        const GreyPictures fromProgressive = decodeGrey(progressive, 640, 480);
        QVERIFY(fromInterlaced.count() >= 40 && fromProgressive.count() >= 40 && source.count() >= 40);

        const double sourceComb = combPerMille(source);
        const double interlacedComb = combPerMille(fromInterlaced);
        const double progressiveComb = combPerMille(fromProgressive);
        qInfo("comb per mille: source %.3f, engine from interlaced %.3f, engine from progressive %.3f", sourceComb,
              interlacedComb, progressiveComb);
        QVERIFY2(sourceComb > 20 * kCombThresholdPerMille, "the metric does not see the source's combs");
        QVERIFY(progressiveComb < kCombThresholdPerMille);
        QVERIFY(interlacedComb < kCombThresholdPerMille);
    }

    // At the handheld's size (one field of each picture): no doubled edges. The threshold
    // is checked to hold for the progressive twin; the source shrunk by the ffmpeg program
    // without deinterlacing shows that the metric sees the doubling where it is.
    void interlacedMotionShowsNoGhostsAtTheHandheldsSize()
    {
        const ProfileData profile = videoProfile(320, 240, PictureFit::KeepShape);
        const QString interlaced = encode(Input::InterlacedMotion, profile, {}, QStringLiteral("ghost-interlaced.wmv"));
        const QString progressive = encode(Input::ProgressiveMotion, profile, {}, QStringLiteral("ghost-progressive.wmv"));
        const QString mixed = m_out.filePath(QStringLiteral("ghost-mixed.avi"));
        QCOMPARE(runFfmpeg({"-i", inputFile(Input::InterlacedMotion), "-an", "-vf", "scale=320:240:flags=area", "-c:v",
                            "rawvideo", "-pix_fmt", "yuv420p", mixed}),
                 QString());

        const double mixedGhost = ghostPerMille(decodeGrey(mixed, 320, 240));
        const double interlacedGhost = ghostPerMille(decodeGrey(interlaced, 320, 240));
        const double progressiveGhost = ghostPerMille(decodeGrey(progressive, 320, 240));
        qInfo("ghosting per mille: fields mixed %.2f, engine from interlaced %.2f, engine from progressive %.2f",
              mixedGhost, interlacedGhost, progressiveGhost);
        QVERIFY2(mixedGhost > 5 * kGhostThresholdPerMille, "the metric does not see doubled edges");
        QVERIFY(progressiveGhost < kGhostThresholdPerMille);
        QVERIFY(interlacedGhost < kGhostThresholdPerMille);
    }

    // Two seconds of progressive pictures, then two of interlaced ones: the fields are
    // taken from the first interlaced picture on, and the opening keeps whole pictures.
    void interlacingThatStartsLaterIsFound()
    {
        const ProfileData profile = videoProfile(320, 240, PictureFit::KeepShape);
        const QString out = encode(Input::ProgressiveThenInterlaced, profile, {}, QStringLiteral("ghost-later.wmv"));
        const GreyPictures pictures = decodeGrey(out, 320, 240);
        QVERIFY2(pictures.count() >= 95, qPrintable(QString::number(pictures.count())));

        // A few pictures either side of the joint are left out: the rate change may
        // place either recording's picture there.
        const double opening = ghostPerMille(pictures.range(0, 45));
        const double later = ghostPerMille(pictures.range(55, pictures.count()));
        qInfo("ghosting per mille: progressive opening %.2f, interlaced part %.2f", opening, later);
        QVERIFY(opening < kGhostThresholdPerMille);
        QVERIFY(later < kGhostThresholdPerMille);
    }
};

QTEST_GUILESS_MAIN(PictureShapeTest)
#include "tst_picture_shape.moc"
