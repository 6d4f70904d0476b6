// The engine writing its output into a folder of a FAT card (an image mounted through
// fusefat). FAT has no unnamed temporary files, so the output is written under a hidden
// name beside its target and renamed when complete; FAT ignores letter case, so a source
// may be named like its output in another case. A song's cover is added to the written
// file by a second hidden file, which replaces the first only when whole.
#include "EngineRun.h"
#include "OutputReaders.h"
#include "helpers/MountedFileSystem.h"
#include "helpers/TestFiles.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"
#include "helpers/MediaTags.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace moratest;

namespace {

const std::vector<int> kFullCycle{1, 2, 4, 5};
constexpr qint64 kMiB = 1 << 20;
const QByteArray kOld("old content, kept\n");

} // namespace

class EngineFatTest : public QObject {
    Q_OBJECT

    EngineHarness m_engine;
    const QString m_profile = QStringLiteral("Rizuru ROR Low CBR");
    QTemporaryDir m_songs;

    // 20 s of MP3 with a JPEG front cover in its ID3v2 tag.
    QString song() const { return m_songs.filePath(QStringLiteral("song.mp3")); }

    RunResult encodeSong(const QString& output) const
    {
        RunOptions options;
        options.videoSource = false;
        return encodeFile(*m_engine.makeEncoder(), song(), output, m_engine.profile("Rizoze VOZ Medium CBR"), options);
    }

private slots:
    void initTestCase()
    {
        mediaFixture(Fixture::Avi);
        mediaFixture(Fixture::Wmv);
        makeWithFfmpeg({"-f", "lavfi", "-i", "sine=f=440:r=44100:d=20", "-f", "lavfi", "-i", "testsrc=s=120x120:d=1",
                        "-map", "0", "-map", "1", "-ac", "2", "-c:a", "libmp3lame", "-c:v", "mjpeg", "-disposition:v",
                        "attached_pic", "-id3v2_version", "3", song()});
    }

    void init()
    {
        if (const QString why = MountedFileSystem::whyNotHere(FileSystemKind::Fat); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void outputTakesItsNameOnlyWhenWhole()
    {
        MountedFileSystem card(FileSystemKind::Fat, 16 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        QVERIFY(QDir().mkpath(card.filePath(QStringLiteral("Out"))));
        // What makes this the hidden-name path: the folder takes no unnamed file.
        const int unnamed = ::open(QFile::encodeName(card.filePath(QStringLiteral("Out"))).constData(),
                                   O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        const int unnamedError = errno;
        if (unnamed >= 0)
            ::close(unnamed);
        QVERIFY2(unnamed < 0 && unnamedError == EOPNOTSUPP, "the FAT folder takes unnamed files");

        const QString output = card.filePath(QStringLiteral("Out/clip.wmv"));
        QStringList seenWhileRunning;
        RunOptions options;
        options.whileRunning = [&](moraengine::Encoder& encoder, const moraengine::Statistics&) {
            const QStringList names = card.entries(QStringLiteral("Out"));
            // The rename comes after the encoder leaves Running: a listing made before
            // this check saw the folder as the encode left it.
            if (encoder.state() == moraengine::EncoderState::Running)
                seenWhileRunning += names;
        };
        const RunResult run = encodeFile(*m_engine.makeEncoder(), mediaFixture(Fixture::Avi), output,
                                         m_engine.profile(m_profile), options);
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QVERIFY2(run.lastError.isEmpty(), qPrintable(run.lastError));

        QCOMPARE(card.entries(QStringLiteral("Out")), QStringList{QStringLiteral("clip.wmv")});
        seenWhileRunning.removeDuplicates();
        QVERIFY2(!seenWhileRunning.contains(QStringLiteral("clip.wmv")), qPrintable(seenWhileRunning.join(", ")));
        QVERIFY2(!seenWhileRunning.filter(QRegularExpression(QStringLiteral("^\\.clip\\.wmv\\..+"))).isEmpty(),
                 qPrintable(seenWhileRunning.join(", ")));
        QCOMPARE(decodeErrors(output), QString());
        const MediaFacts facts = probeMedia(output);
        QVERIFY2(facts.readable, qPrintable(facts.error));
        QVERIFY(facts.video && facts.audio);
        QVERIFY2(qAbs(facts.videoSeconds() - fixtureSeconds(Fixture::Avi)) < 0.3,
                 qPrintable(QString::number(facts.videoSeconds())));
    }

    void fullCardLeavesTheFolderAsItWas()
    {
        MountedFileSystem card(FileSystemKind::Fat, 4 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        QVERIFY(QDir().mkpath(card.filePath(QStringLiteral("Out"))));
        writeWholeFile(card.filePath(QStringLiteral("Out/clip.wmv")), kOld);
        writeWholeFile(card.filePath(QStringLiteral("Out/notes.txt")), kOld);
        // Room for the hidden file's name and the output's first pieces, not for the file.
        QVERIFY2(card.fill(16 * 1024), qPrintable(card.error()));
        const QStringList rootBefore = card.entries();
        const QStringList folderBefore = card.entries(QStringLiteral("Out"));

        const QString output = card.filePath(QStringLiteral("Out/clip.wmv"));
        const RunResult run = encodeFile(*m_engine.makeEncoder(), mediaFixture(Fixture::Avi), output,
                                         m_engine.profile(m_profile));
        QVERIFY2(run.thrown.isEmpty(), qPrintable(run.thrown));
        QCOMPARE(run.events, kFullCycle);
        QCOMPARE(run.lastError, "The disk is full: the output file " + output + " cannot be written.");

        QCOMPARE(card.entries(QStringLiteral("Out")), folderBefore);
        QCOMPARE(card.entries(), rootBefore);
        QCOMPARE(contentOf(output), kOld);
        QCOMPARE(contentOf(card.filePath(QStringLiteral("Out/notes.txt"))), kOld);
    }

    void songTakesItsCoverOnTheCard()
    {
        MountedFileSystem card(FileSystemKind::Fat, 16 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        const QString output = card.filePath(QStringLiteral("song.wma"));
        const RunResult run = encodeSong(output);
        QVERIFY2(run.thrown.isEmpty() && run.lastError.isEmpty(), qPrintable(run.thrown + run.lastError));
        QCOMPARE(card.entries(), QStringList{QStringLiteral("song.wma")});
        const QByteArray cover = attachedPicture(song());
        QVERIFY(!cover.isEmpty());
        QVERIFY(attachedPicture(output) == cover);
        QCOMPARE(readAsfLayout(output).error, QString());
        QCOMPARE(decodeErrors(output), QString());
    }

    // Room for the song, not for the song and its copy with the cover: the song is kept
    // without its cover, and the copy leaves nothing behind.
    void fullCardKeepsTheSongWithoutItsCover()
    {
        MountedFileSystem card(FileSystemKind::Fat, 16 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        const QString output = card.filePath(QStringLiteral("song.wma"));
        QVERIFY(encodeSong(output).lastError.isEmpty());
        const qint64 withCover = QFileInfo(output).size();
        QVERIFY(QFile::remove(output));
        constexpr qint64 kRoomStep = 32 * 1024;  // a whole number of any FAT cluster
        QVERIFY2(card.fill((withCover * 3 / 2 / kRoomStep + 1) * kRoomStep), qPrintable(card.error()));

        const RunResult run = encodeSong(output);
        QVERIFY2(run.thrown.isEmpty() && run.lastError.isEmpty(), qPrintable(run.thrown + run.lastError));
        QStringList expected{MountedFileSystem::fillerName(), QStringLiteral("song.wma")};
        expected.sort();
        QCOMPARE(card.entries(), expected);
        QVERIFY(QFileInfo(output).size() < withCover);
        QCOMPARE(attachedPicture(output), QByteArray());
        QCOMPARE(readAsfLayout(output).error, QString());
        QCOMPARE(decodeErrors(output), QString());
    }

    // CLIP.WMV and clip.wmv are one file on the card.
    void sourceNamedInAnotherCaseIsNotReplaced()
    {
        MountedFileSystem card(FileSystemKind::Fat, 16 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        QVERIFY(QDir().mkpath(card.filePath(QStringLiteral("Out"))));
        const QString source = card.filePath(QStringLiteral("Out/CLIP.WMV"));
        const QByteArray sourceBytes = contentOf(mediaFixture(Fixture::Wmv));
        writeWholeFile(source, sourceBytes);

        const QString output = card.filePath(QStringLiteral("Out/clip.wmv"));
        const RunResult run = encodeFile(*m_engine.makeEncoder(), source, output, m_engine.profile(m_profile));
        QCOMPARE(run.thrown, "The output file " + output + " would replace its own source.");
        QCOMPARE(run.events, std::vector<int>());
        QCOMPARE(card.entries(QStringLiteral("Out")), QStringList{QStringLiteral("CLIP.WMV")});
        QVERIFY(contentOf(source) == sourceBytes);
    }
};

QTEST_GUILESS_MAIN(EngineFatTest)
#include "tst_engine_fat.moc"
