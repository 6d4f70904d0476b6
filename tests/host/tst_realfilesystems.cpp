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

#include <QDir>
#include <QtTest>

#include <array>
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

QTEST_GUILESS_MAIN(TestRealFileSystems)
#include "tst_realfilesystems.moc"
