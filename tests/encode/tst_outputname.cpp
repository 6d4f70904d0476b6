// The output name of a source file.
#include "conversion/OutputName.h"

#include <QtTest>

// Checks how a source's file name becomes the name of its output, through string functions that
// get the wanted extension and the "_2" alternative from the caller. The data rows name a program,
// and the test bodies turn that into the pair of endings: .wmv for Vidmora, .wma for Sonmora.
// Numbered names build on the same rule, since number 1 must equal the unnumbered name. Joining a
// name to its folder is checked apart from both.
class OutputNameTest : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void numberedNames_data();
    void numberedNames();
    void pathInFolderKeepsOneSeparator_data();
    void pathInFolderKeepsOneSeparator();
};

void OutputNameTest::names_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("intoSourceFolder");
    QTest::addColumn<QString>("output");

    QTest::newRow("clip.mpg") << "clip.mpg" << "Vidmora" << true << "clip.wmv";
    QTest::newRow("clip.vob") << "clip.vob" << "Vidmora" << false << "clip.wmv";
    // A source that already ends in the output extension, letter for letter, takes the alternative
    // ending whichever folder is the target.
    QTest::newRow("clip.wmv into its folder") << "clip.wmv" << "Vidmora" << true << "clip_2.wmv";
    QTest::newRow("clip.wmv into another folder") << "clip.wmv" << "Vidmora" << false << "clip_2.wmv";
    QTest::newRow("CLIP.MPG keeps its stem") << "CLIP.MPG" << "Vidmora" << true << "CLIP.wmv";
    // Both occurrences of the source's extension are replaced, not just the last: a.mpg.mpg gives
    // a.wmv.wmv, not a.mpg.wmv.
    QTest::newRow("extension repeated") << "a.mpg.mpg" << "Vidmora" << false << "a.wmv.wmv";
    QTest::newRow("inner point left alone") << "my.holiday.avi" << "Vidmora" << true << "my.holiday.wmv";
    QTest::newRow("song.wma in Sonmora") << "song.wma" << "Sonmora" << true << "song_2.wma";
    // The clash depends on the program's own extension: .wmv is an ordinary source for Sonmora and
    // becomes .wma without a number.
    QTest::newRow("clip.wmv in Sonmora") << "clip.wmv" << "Sonmora" << true << "clip.wma";
    QTest::newRow("track.MP3 in Sonmora") << "track.MP3" << "Sonmora" << false << "track.wma";
    // Windows paths resolve ignoring case: CLIP.wmv in the source's folder is CLIP.WMV.
    QTest::newRow("CLIP.WMV into its folder") << "CLIP.WMV" << "Vidmora" << true << "CLIP_2.wmv";
    // The folder matters only where the extension differs in letter case: CLIP.WMV becomes
    // CLIP_2.wmv beside its source, but plain CLIP.wmv elsewhere.
    QTest::newRow("CLIP.WMV into another folder") << "CLIP.WMV" << "Vidmora" << false << "CLIP.wmv";
    QTest::newRow("SONG.WMA into its folder") << "SONG.WMA" << "Sonmora" << true << "SONG_2.wma";
    QTest::newRow("Clip.Wmv into its folder") << "Clip.Wmv" << "Vidmora" << true << "Clip_2.wmv";
    // With no extension to replace, the new one is appended.
    QTest::newRow("no extension") << "clip" << "Vidmora" << true << "clip.wmv";
    // The same names in the other output folder, and Sonmora's sources beside their outputs.
    QTest::newRow("clip.mpg into another folder") << "clip.mpg" << "Vidmora" << false << "clip.wmv";
    QTest::newRow("CLIP.MPG into another folder") << "CLIP.MPG" << "Vidmora" << false << "CLIP.wmv";
    QTest::newRow("a.mpg.mpg into its folder") << "a.mpg.mpg" << "Vidmora" << true << "a.wmv.wmv";
    QTest::newRow("clip.wmv in Sonmora, another folder") << "clip.wmv" << "Sonmora" << false << "clip.wma";
    QTest::newRow("song.mp3 in Sonmora, into its folder") << "song.mp3" << "Sonmora" << true << "song.wma";
}

void OutputNameTest::names()
{
    QFETCH(QString, source);
    QFETCH(QString, program);
    QFETCH(bool, intoSourceFolder);
    QFETCH(QString, output);

    const bool video = program == QLatin1String("Vidmora");
    const QString extension = video ? QStringLiteral(".wmv") : QStringLiteral(".wma");
    const QString alternative = video ? QStringLiteral("_2.wmv") : QStringLiteral("_2.wma");
    QCOMPARE(outputFileName(source, extension, alternative, intoSourceFolder), output);
}

void OutputNameTest::numberedNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("names");   // numbers 1, 2, 3

    QTest::newRow("clip.mpg") << "clip.mpg" << "Vidmora" << QStringList{"clip.wmv", "clip_2.wmv", "clip_3.wmv"};
    // Number 1 is already clip_2.wmv here, so number 2 has to give clip_3.wmv; counting from the
    // plain name would yield clip_2.wmv twice.
    QTest::newRow("clip.wmv goes on from _2") << "clip.wmv" << "Vidmora" << QStringList{"clip_2.wmv", "clip_3.wmv", "clip_4.wmv"};
    QTest::newRow("CLIP.WMV goes on from _2") << "CLIP.WMV" << "Vidmora" << QStringList{"CLIP_2.wmv", "CLIP_3.wmv", "CLIP_4.wmv"};
    // A _2 in the source's own stem is ordinary text, so the count starts afresh after it:
    // x_2.wmv, then x_2_2.wmv.
    QTest::newRow("a source named x_2") << "x_2.mpg" << "Vidmora" << QStringList{"x_2.wmv", "x_2_2.wmv", "x_2_3.wmv"};
    // The number goes before the last extension; the inner .wmv stays part of the stem.
    QTest::newRow("extension repeated") << "a.mpg.mpg" << "Vidmora" << QStringList{"a.wmv.wmv", "a.wmv_2.wmv", "a.wmv_3.wmv"};
    QTest::newRow("no extension") << "clip" << "Vidmora" << QStringList{"clip.wmv", "clip_2.wmv", "clip_3.wmv"};
    QTest::newRow("Sonmora song.mp3") << "song.mp3" << "Sonmora" << QStringList{"song.wma", "song_2.wma", "song_3.wma"};
    QTest::newRow("Sonmora song.wma") << "song.wma" << "Sonmora" << QStringList{"song_2.wma", "song_3.wma", "song_4.wma"};
}

void OutputNameTest::numberedNames()
{
    QFETCH(QString, source);
    QFETCH(QString, program);
    QFETCH(QStringList, names);

    const bool video = program == QLatin1String("Vidmora");
    const QString extension = video ? QStringLiteral(".wmv") : QStringLiteral(".wma");
    const QString alternative = video ? QStringLiteral("_2.wmv") : QStringLiteral("_2.wma");
    QStringList numbered;
    // The fixed true stands for the source's own folder, the case in which CLIP.WMV starts at
    // CLIP_2.wmv.
    for (int number = 1; number <= 3; ++number)
        numbered << numberedOutputName(source, extension, alternative, true, number);
    QCOMPARE(numbered, names);
}

void OutputNameTest::pathInFolderKeepsOneSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "C:\\Video" << "C:\\Video\\clip.wmv";
    // A drive root already ends in a backslash, so none is added; the folder in the row above
    // lacks one and gets it.
    QTest::newRow("drive root") << "E:\\" << "E:\\clip.wmv";
}

void OutputNameTest::pathInFolderKeepsOneSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(pathInFolder(folder, QStringLiteral("clip.wmv")), path);
}

// No application object is created; the functions under test take nothing but strings, a flag and
// a number.
QTEST_APPLESS_MAIN(OutputNameTest)
#include "tst_outputname.moc"
