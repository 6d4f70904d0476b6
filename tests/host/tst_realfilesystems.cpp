// Every place the programs write a whole file, on real file systems with the faults a user
// meets: a full disk, a volume remounted read-only, the target's folder removed. Each write
// fails with its own message, the old file stays byte for byte, and no temporary file is
// left in the folder. Then the card copy onto a FAT card, mounted through fusefat.
#include "FakeHost.h"
#include "helpers/MountedFileSystem.h"
#include "helpers/TestFiles.h"
#include "engine/EngineRun.h"
#include "helpers/MediaFixtures.h"

#include "moraengine/ProfileFormat.h"
#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"
#include "platform/host/SafeFileWriting.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <functional>
#include <utility>

using namespace moratest;

namespace {

enum class WritePath { SettingsFile, ProfileSetUpCopy, CardCopy, ProfileEditorSave, EncoderOutput };
enum class Fault { FullFileSystem, ReadOnlyRemount, FolderRemoved };

constexpr qint64 kMiB = 1 << 20;

// The 18 bytes an older file holds.
const QByteArray kOld("old content, kept\n");
const QByteArray kMissing("(missing)");
const QString kNoFailure = QStringLiteral("(no failure)");

// Run with this argument, SOURCE and TARGET, the program copies SOURCE to TARGET and stops
// for good after the first piece, for a test to kill it there as a crash would.
constexpr char kCopyThenHang[] = "--copy-then-hang";

// One write path as the table runs it. The target lies in `folder` below the volume;
// messages per fault: %1 the target, %2 its folder, as the layer that writes names them.
struct PathCase {
    const char* row;
    WritePath path;
    const char* folder;
    const char* file;
    qint64 size;          // what the write brings: the content or the copy's source
    qint64 roomWhenFull;  // the bytes still free on the full volume
    std::array<const char*, 3> messages;
};

const std::array<const char*, 3> kPlatformMessages{"Disk full: %1", "Permission denied: %1", "Path not found: %1"};

const PathCase kPaths[] = {
    // Small content over a small file: the write stays in a buffer until the last flush.
    {"settings file", WritePath::SettingsFile, "Vidmora", "Vidmora.ini", 100, 0, kPlatformMessages},
    // CopyFile is given the folder, and names the folder it cannot find.
    {"profile set-up copy", WritePath::ProfileSetUpCopy, "Profiles", "Rizuru ROR Low CBR.prx", 100, 0,
     {"Disk full: %1", "Permission denied: %1", "Path not found: %2"}},
    {"card copy of whole pieces", WritePath::CardCopy, "Card", "clip.wmv", 2 * kMiB, kMiB, kPlatformMessages},
    // The last, short piece stays in a buffer until the last flush.
    {"card copy ending in part of a piece", WritePath::CardCopy, "Card", "clip.wmv", kMiB + 100, kMiB,
     kPlatformMessages},
    {"profile editor save", WritePath::ProfileEditorSave, "Profiles", "Mine.prx", 0, 0,
     {"The profile file %1 cannot be written: No space left on device.",
      "The profile file %1 cannot be written: Read-only file system.",
      "The profile file %1 cannot be written: No such file or directory."}},
    // A file being written keeps a volume from being remounted read-only, so that fault
    // comes before the encode; the folder goes while the file encodes.
    {"encoder output", WritePath::EncoderOutput, "Out", "clip.wmv", 0, 0,
     {"The disk is full: the output file %1 cannot be written.", "The output folder %2 cannot be written to.",
      "The output folder %2 was removed while %1 was encoded: the file cannot be created."}},
};

const char* faultName(Fault fault)
{
    switch (fault) {
    case Fault::FullFileSystem: return "full file system";
    case Fault::ReadOnlyRemount: return "read-only remount";
    case Fault::FolderRemoved: return "folder removed";
    }
    return "";
}

bool namedByWindowsPath(WritePath path)
{
    return path == WritePath::SettingsFile || path == WritePath::ProfileSetUpCopy || path == WritePath::CardCopy;
}

// Where the write path lets a test act while it writes, the folder goes then.
bool removesFolderMidway(WritePath path)
{
    return path == WritePath::CardCopy || path == WritePath::EncoderOutput;
}

// Bytes that show where a copy went wrong: no two neighbouring pieces alike.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// The failure's text when it comes as the error type the layer promises.
template <class Expected>
QString failureOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const Expected& error) {
        if constexpr (std::is_same_v<Expected, PlatformError>)
            return error.description();
        else
            return QString::fromStdString(error.what());
    } catch (const std::exception& error) {
        return QStringLiteral("(an error of another type) ") + QString::fromStdString(error.what());
    }
    return kNoFailure;
}

// A host whose drive letter names the mounted volume.
struct Drives {
    explicit Drives(const QString& letterLine)
    {
        host.writeDrivesFile(letterLine.toUtf8() + '\n');
    }
    FakeHost host;
    DriveMap map{host.sources()};
    FileSystemObject fso{map};
};

QString skipReason(FileSystemKind kind)
{
    return MountedFileSystem::whyNotHere(kind);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestRealFileSystems : public QObject {
    Q_OBJECT

    EngineHarness m_engine;
    const QString m_profile = QStringLiteral("Rizuru ROR Low CBR");

    // Runs the row's write of its target; `midway` (if set) runs once while it writes.
    QString write(const PathCase& c, Drives& drives, const QString& hostTarget, const std::function<void()>& midway)
    {
        const QString windowsFolder = QStringLiteral("T:\\%1\\").arg(c.folder);
        const QString windowsTarget = windowsFolder + c.file;
        const QString source = QStringLiteral("C:\\Out\\%1").arg(c.file);
        if (c.size > 0)
            drives.host.writeFile(drives.map.toHostPath(source), pattern(c.size));
        switch (c.path) {
        case WritePath::SettingsFile:
            return failureOf<PlatformError>([&] { drives.fso.WriteFileAtomically(windowsTarget, pattern(c.size)); });
        case WritePath::ProfileSetUpCopy:
            return failureOf<PlatformError>([&] { drives.fso.CopyFile(source, windowsFolder); });
        case WritePath::CardCopy:
            return failureOf<PlatformError>([&] {
                WholeFileCopy copy = drives.fso.PrepareCopy(source, windowsTarget);
                bool done = false;
                if (midway) {
                    copy.setAfterEachPiece([&](qint64, qint64) {
                        if (!std::exchange(done, true))
                            midway();
                    });
                }
                copy.run(CopyWatch{});
            });
        case WritePath::ProfileEditorSave:
            return failureOf<moraengine::ProfileFormatError>(
                [&] { moraengine::saveProfileFile(hostTarget.toStdString(), m_engine.profile(m_profile)); });
        case WritePath::EncoderOutput: {
            auto encoder = m_engine.makeEncoder();
            RunOptions options;
            bool done = false;
            if (midway) {
                options.whileRunning = [&](moraengine::Encoder&, const moraengine::Statistics&) {
                    if (!std::exchange(done, true))
                        midway();
                };
            }
            const RunResult run =
                encodeFile(*encoder, mediaFixture(Fixture::Avi), hostTarget, m_engine.profile(m_profile), options);
            if (!run.thrown.isEmpty())
                return run.thrown;
            return run.lastError.isEmpty() ? kNoFailure : run.lastError;
        }
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        mediaFixture(Fixture::Avi);
    }

    void writeFailsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("pathIndex");
        QTest::addColumn<Fault>("fault");
        for (int i = 0; i < int(std::size(kPaths)); ++i) {
            for (Fault fault : {Fault::FullFileSystem, Fault::ReadOnlyRemount, Fault::FolderRemoved})
                QTest::addRow("%s, %s", kPaths[i].row, faultName(fault)) << i << fault;
        }
    }

    void writeFailsAndKeepsTheOldFile()
    {
        QFETCH(int, pathIndex);
        QFETCH(Fault, fault);
        const PathCase& c = kPaths[pathIndex];
        if (const QString why = skipReason(FileSystemKind::Tmpfs); !why.isEmpty())
            QSKIP(qPrintable(why));
        MountedFileSystem volume(FileSystemKind::Tmpfs, 4 * kMiB);
        QVERIFY2(volume.isMounted(), qPrintable(volume.error()));
        Drives drives(QStringLiteral("T=%1").arg(volume.path()));
        const QString hostFolder = volume.filePath(c.folder);
        const QString hostTarget = hostFolder + QLatin1Char('/') + c.file;
        QVERIFY(QDir().mkpath(hostFolder));
        writeWholeFile(hostTarget, kOld);

        std::function<void()> midway;
        const auto removeFolder = [&] { QVERIFY(QDir(hostFolder).removeRecursively()); };
        switch (fault) {
        case Fault::FullFileSystem:
            QVERIFY2(volume.fill(c.roomWhenFull), qPrintable(volume.error()));
            break;
        case Fault::ReadOnlyRemount:
            QVERIFY2(volume.remountReadOnly(), qPrintable(volume.error()));
            break;
        case Fault::FolderRemoved:
            if (removesFolderMidway(c.path))
                midway = removeFolder;
            else
                removeFolder();
            break;
        }
        const QStringList rootBefore = volume.entries();

        const QString failure = write(c, drives, hostTarget, midway);

        const QString target = namedByWindowsPath(c.path) ? QStringLiteral("T:\\%1\\%2").arg(c.folder, c.file) : hostTarget;
        const QString folder = namedByWindowsPath(c.path) ? QStringLiteral("T:\\%1\\").arg(c.folder) : hostFolder;
        QCOMPARE(failure, QString::fromUtf8(c.messages[int(fault)]).replace("%1", target).replace("%2", folder));
        if (fault == Fault::FolderRemoved) {
            // Gone, and not made again: nothing was written anywhere else on the volume.
            QCOMPARE(volume.entries(), QStringList());
        } else {
            QCOMPARE(contentOf(hostTarget, kMissing), kOld);
            QCOMPARE(volume.entries(c.folder), QStringList{c.file});
            QCOMPARE(volume.entries(), rootBefore);
        }
    }

    // The card copy onto a FAT card, which has no unnamed temporary files: the copy is whole
    // and replaces the older file, or fails on a full card and leaves the card as it was.
    void cardCopyOntoFat_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("room");  // bytes left free; -1: the card's own room
        QTest::addColumn<QString>("message");
        QTest::newRow("whole pieces") << 2 * kMiB << qint64(-1) << QString();
        QTest::newRow("ending in part of a piece") << kMiB + 100 << qint64(-1) << QString();
        QTest::newRow("full card, whole pieces") << 2 * kMiB << kMiB << "Disk full: E:\\clip.wmv";
        QTest::newRow("full card, ending in part of a piece") << kMiB + 100 << kMiB << "Disk full: E:\\clip.wmv";
    }

    // A program killed in the middle of a card copy leaves its working file on the card,
    // where the handheld would list it; the next copy onto the card removes it.
    void killedCardCopyIsClearedByTheNextCopy()
    {
        if (const QString why = skipReason(FileSystemKind::Fat); !why.isEmpty())
            QSKIP(qPrintable(why));
        MountedFileSystem card(FileSystemKind::Fat, 16 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        Drives drives(QStringLiteral("E=%1 removable").arg(card.path()));
        const QString source = drives.host.driveC() + QStringLiteral("/Out/clip.wmv");
        drives.host.writeFile(source, pattern(3 * kMiB));

        QProcess copier;
        copier.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kCopyThenHang), source, card.filePath(QStringLiteral("clip.wmv"))});
        QVERIFY(copier.waitForReadyRead(30000));
        QCOMPARE(copier.readAllStandardOutput(), QByteArray("piece written\n"));
        copier.kill();
        QVERIFY(copier.waitForFinished());
        const QStringList left = card.entries().filter(QRegularExpression(QStringLiteral("^\\.clip\\.wmv\\.\\d+-0\\.saving$")));
        QCOMPARE(left.size(), 1);

        drives.host.writeFile(drives.host.driveC() + QStringLiteral("/Out/other.wmv"), kOld);
        const QString failure = failureOf<PlatformError>(
            [&] { drives.fso.PrepareCopy(QStringLiteral("C:\\Out\\other.wmv"), QStringLiteral("E:\\other.wmv")).run(CopyWatch{}); });
        QCOMPARE(failure, kNoFailure);
        QCOMPARE(card.entries(), QStringList{QStringLiteral("other.wmv")});
    }

    // A FAT16 card's top folder holds 512 entries. Full, it takes no working file even for
    // the replacement of a file it has: the copy says so and leaves the card as it was.
    void fullTopFolderOfAFat16Card()
    {
        if (const QString why = skipReason(FileSystemKind::Fat16); !why.isEmpty())
            QSKIP(qPrintable(why));
        MountedFileSystem card(FileSystemKind::Fat16, 16 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        Drives drives(QStringLiteral("E=%1 removable").arg(card.path()));
        writeWholeFile(card.filePath(QStringLiteral("clip.wmv")), kOld);
        // fusefat gives every file a long name as well: two entries a file.
        int made = 0;
        for (; made < 600; ++made) {
            QFile entry(card.filePath(QStringLiteral("F%1.TXT").arg(made, 4, 10, QLatin1Char('0'))));
            if (!entry.open(QIODevice::WriteOnly))
                break;
        }
        QVERIFY2(made > 200 && made < 600, qPrintable(QString::number(made)));
        drives.host.writeFile(drives.host.driveC() + QStringLiteral("/Out/clip.wmv"), pattern(kMiB));
        const QStringList before = card.entries();

        const QString failure = failureOf<PlatformError>(
            [&] { drives.fso.PrepareCopy(QStringLiteral("C:\\Out\\clip.wmv"), QStringLiteral("E:\\clip.wmv")).run(CopyWatch{}); });

        QCOMPARE(failure, QStringLiteral("Folder full: E:\\clip.wmv (the card's top folder holds no more files)"));
        QCOMPARE(contentOf(card.filePath(QStringLiteral("clip.wmv"))), kOld);
        QCOMPARE(card.entries(), before);

        // The encoder's output into that folder says the same.
        auto encoder = m_engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::Avi), card.filePath(QStringLiteral("clip.wmv")),
                                         m_engine.profile(m_profile));
        QVERIFY2(run.thrown.contains(QLatin1String("is full")), qPrintable(run.thrown));
        QCOMPARE(contentOf(card.filePath(QStringLiteral("clip.wmv"))), kOld);
    }

    // Names near the longest a FAT card takes: the working name is shortened to fit.
    void longNamesOntoFat()
    {
        if (const QString why = skipReason(FileSystemKind::Fat); !why.isEmpty())
            QSKIP(qPrintable(why));
        MountedFileSystem card(FileSystemKind::Fat, 16 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        Drives drives(QStringLiteral("E=%1 removable").arg(card.path()));
        const QString name = QString(236, QLatin1Char('n')) + QStringLiteral(".wmv");
        drives.host.writeFile(drives.host.driveC() + QStringLiteral("/Out/") + name, kOld);
        const QString failure = failureOf<PlatformError>([&] {
            drives.fso.PrepareCopy(QStringLiteral("C:\\Out\\") + name, QStringLiteral("E:\\") + name).run(CopyWatch{});
        });
        QCOMPARE(failure, kNoFailure);
        QCOMPARE(contentOf(card.filePath(name)), kOld);

        const QString encoded = QString(235, QLatin1Char('e')) + QStringLiteral(".wmv");
        auto encoder = m_engine.makeEncoder();
        const RunResult run =
            encodeFile(*encoder, mediaFixture(Fixture::Avi), card.filePath(encoded), m_engine.profile(m_profile));
        QCOMPARE(run.thrown, QString());
        QCOMPARE(run.lastError, QString());
        QCOMPARE(card.entries(), (QStringList{encoded, name}));
    }

    void cardCopyOntoFat()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, room);
        QFETCH(QString, message);
        if (const QString why = skipReason(FileSystemKind::Fat); !why.isEmpty())
            QSKIP(qPrintable(why));
        MountedFileSystem card(FileSystemKind::Fat, 8 * kMiB);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        Drives drives(QStringLiteral("E=%1 removable").arg(card.path()));
        writeWholeFile(card.filePath(QStringLiteral("clip.wmv")), kOld);
        const QByteArray content = pattern(size);
        drives.host.writeFile(drives.host.driveC() + QStringLiteral("/Out/clip.wmv"), content);
        if (room >= 0)
            QVERIFY2(card.fill(room), qPrintable(card.error()));
        const QStringList before = card.entries();

        const QString failure = failureOf<PlatformError>(
            [&] { drives.fso.PrepareCopy(QStringLiteral("C:\\Out\\clip.wmv"), QStringLiteral("E:\\clip.wmv")).run(CopyWatch{}); });

        QCOMPARE(failure, message.isEmpty() ? kNoFailure : message);
        QCOMPARE(contentOf(card.filePath(QStringLiteral("clip.wmv")), kMissing), message.isEmpty() ? content : kOld);
        QCOMPARE(card.entries(), before);
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kCopyThenHang) == 0) {
        const QString source = QString::fromLocal8Bit(argv[2]);
        const QString target = QString::fromLocal8Bit(argv[3]);
        CopyWatch watch;
        watch.pieceWritten = [](qint64, qint64) {
            std::puts("piece written");
            std::fflush(stdout);
            for (;;)
                ::pause();
        };
        copyWholeFile(source, source, target, target, watch);
        return 1;
    }
    QCoreApplication application(argc, argv);
    TestRealFileSystems test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_realfilesystems.moc"
