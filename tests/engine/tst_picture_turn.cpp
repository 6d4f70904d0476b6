// Phone videos stored on their side with a rotation in the display matrix come out
// upright, as players show them: checked on the output's pictures, where coloured edges of
// the source must land. The turn's filters for the matrices of mirror images too.
#include "EngineRun.h"
#include "engine/src/PictureTurn.h"

#include "helpers/FfmpegRunner.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/display.h>
}

namespace {

// A 160x120 red picture with a blue band down its left side (40 px) and a green band
// along its top (20 px), 2 s, stored with the rotation tag the ffmpeg program turns into
// the stream's display matrix (its stream is copied, so the pictures stay as they are).
QString turnedSource(const QString& folder, int rotation)
{
    const QString plain = folder + QStringLiteral("/plain.mp4");
    const QString turned = folder + QStringLiteral("/turned-%1.mp4").arg(rotation);
    if (!QFileInfo::exists(plain)) {
        const moratest::ProgramRun made = moratest::runFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=red:s=160x120:d=2:r=25,drawbox=x=0:y=0:w=40:h=120:c=blue:t=fill,"
                            "drawbox=x=0:y=0:w=160:h=20:c=green:t=fill"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
             plain});
        if (!made.ok)
            return {};
    }
    const moratest::ProgramRun tagged = moratest::runFfmpeg(
        {QStringLiteral("-i"), plain, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
         QStringLiteral("rotate=%1").arg(rotation), turned});
    return tagged.ok ? turned : QString();
}

enum Colour { Red, Green, Blue, Black };

Colour colourAt(const QImage& picture, int x, int y)
{
    const QColor c = picture.pixelColor(x, y);
    if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
        return Black;
    if (c.red() > c.green() && c.red() > c.blue())
        return Red;
    return c.green() > c.blue() ? Green : Blue;
}

struct Spot {
    int x;
    int y;
    Colour colour;
};

} // namespace

Q_DECLARE_METATYPE(QList<Spot>)

class PictureTurnTest : public QObject {
    Q_OBJECT

    EngineHarness m_engine;
    QTemporaryDir m_folder;

private slots:
    // In the 320x240 frame: an upright portrait picture is 180x240 between side bars
    // (x 70 to 250); a picture turned half way fills the frame.
    void storedOnItsSideComesOutUpright_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QList<Spot>>("spots");
        // As the ffmpeg program shows these files: the tag 90 turns the picture a quarter
        // counter-clockwise, green down the left edge and blue along the bottom.
        QTest::newRow("90") << 90
                            << QList<Spot>{{30, 120, Black}, {290, 120, Black}, {78, 120, Green},
                                           {160, 232, Blue}, {160, 100, Red}};
        QTest::newRow("180") << 180 << QList<Spot>{{160, 233, Green}, {312, 120, Blue}, {100, 100, Red}};
        QTest::newRow("270") << 270
                             << QList<Spot>{{30, 120, Black}, {290, 120, Black}, {242, 120, Green},
                                            {160, 8, Blue}, {160, 140, Red}};
    }
    void storedOnItsSideComesOutUpright()
    {
        QFETCH(int, rotation);
        QFETCH(QList<Spot>, spots);
        const QString source = turnedSource(m_folder.path(), rotation);
        QVERIFY(!source.isEmpty());
        const QString output = m_folder.filePath(QStringLiteral("out-%1.wmv").arg(rotation));
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, source, output, m_engine.profile(QStringLiteral("Rizuru ROR Low CBR")));
        QCOMPARE(run.lastError, QString());
        const QImage picture = moratest::pictureAt(output, 1.0);
        QCOMPARE(picture.size(), QSize(320, 240));
        for (const Spot& spot : spots)
            QVERIFY2(colourAt(picture, spot.x, spot.y) == spot.colour,
                     qPrintable(QStringLiteral("at %1,%2: %3").arg(spot.x).arg(spot.y).arg(picture.pixelColor(spot.x, spot.y).name())));
    }

    // Crop margins are the upright picture's: 20 px off the left of the upright picture
    // take the green band that the stored picture has along its top.
    void cropMarginsAreTheUprightPictures()
    {
        const QString source = turnedSource(m_folder.path(), 90);
        QVERIFY(!source.isEmpty());
        const QString output = m_folder.filePath(QStringLiteral("cropped.wmv"));
        auto encoder = m_engine.makeEncoder();
        RunOptions options;
        options.crop = true;
        options.cropLeft = 20;   // the whole green band
        const RunResult run =
            encodeFile(*encoder, source, output, m_engine.profile(QStringLiteral("Rizuru ROR Low CBR")), options);
        QCOMPARE(run.lastError, QString());
        const QImage picture = moratest::pictureAt(output, 1.0);
        // 100x160 upright after the crop, fitted as 150x240 at x 85 to 235: red from its
        // left edge on.
        QCOMPARE(colourAt(picture, 92, 120), Red);
        QCOMPARE(colourAt(picture, 160, 232), Blue);
    }

    void filtersOfTheMatrix_data()
    {
        QTest::addColumn<double>("angle");     // clockwise, as av_display_rotation_set takes it
        QTest::addColumn<bool>("mirrored");    // flipped left to right as well
        QTest::addColumn<QString>("filters");
        QTest::addColumn<bool>("swapsSides");
        QTest::newRow("none") << 0.0 << false << QString() << false;
        QTest::newRow("quarter clockwise") << 90.0 << false << QStringLiteral("transpose=clock") << true;
        QTest::newRow("quarter counter-clockwise") << -90.0 << false << QStringLiteral("transpose=cclock") << true;
        QTest::newRow("half") << 180.0 << false << QStringLiteral("hflip,vflip") << false;
        QTest::newRow("mirror") << 0.0 << true << QStringLiteral("hflip") << false;
        QTest::newRow("mirror and quarter") << 90.0 << true << QStringLiteral("transpose=cclock_flip") << true;
        QTest::newRow("other angle") << 30.0 << false << QStringLiteral("rotate=30.000000*PI/180") << false;
    }
    void filtersOfTheMatrix()
    {
        QFETCH(double, angle);
        QFETCH(bool, mirrored);
        QFETCH(QString, filters);
        QFETCH(bool, swapsSides);
        int32_t matrix[9];
        av_display_rotation_set(matrix, angle);
        if (mirrored)
            av_display_matrix_flip(matrix, 1, 0);
        const moraengine::PictureTurn turn = moraengine::pictureTurnOf(matrix);
        QCOMPARE(QString::fromStdString(turn.filters), filters);
        QCOMPARE(turn.swapsSides, swapsSides);
    }
};

QTEST_GUILESS_MAIN(PictureTurnTest)
#include "tst_picture_turn.moc"
