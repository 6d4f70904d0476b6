// Whole files written under a working name and put in place: what a crash leaves is
// cleared later and nothing else is, any name that the file system takes gets a working
// name, a folder that cannot be synced fails the write, a rename never leaves one file
// under two names, and an output replaces only the very file that its name held when the
// name was chosen. The system calls that cannot be made to fail on purpose here (a
// folder's sync, the no-replace rename, an unlink) are wrapped by this program, whose
// definitions the code under test and the engine library call instead of the C library's.
#include "FakeHost.h"
#include "engine/EngineRun.h"
#include "helpers/MediaFixtures.h"
#include "helpers/TestFiles.h"

#include "moraengine/ProfileFormat.h"
#include "moraengine/WorkingFile.h"
#include "platform/PlatformError.h"
#include "platform/host/FileSystemObject.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace moratest;

namespace {

std::atomic<bool> folderSyncFails{false};
std::atomic<bool> noReplaceRenameMissing{false};
std::atomic<const std::string*> unlinkRefused{nullptr};   // the one path whose unlink fails
// The one descriptor whose writes are cut short: every other one is interrupted by a
// signal before it writes anything, the others take at most a few bytes.
std::atomic<int> choppyWrites{-1};
std::atomic<int> choppyCalls{0};

template <class Function>
Function* next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    static auto* real = next<int(int)>("fsync");
    struct stat info {};
    if (folderSyncFails.load() && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    static auto* real = next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    if (noReplaceRenameMissing.load() && (flags & RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static auto* real = next<ssize_t(int, const void*, size_t)>("write");
    if (fd >= 0 && fd == choppyWrites.load()) {
        if (choppyCalls++ % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return real(fd, data, std::min<size_t>(size, 7));
    }
    return real(fd, data, size);
}

extern "C" int unlink(const char* path)
{
    static auto* real = next<int(const char*)>("unlink");
    const std::string* refused = unlinkRefused.load();
    if (refused && *refused == path) {
        errno = EIO;
        return -1;
    }
    return real(path);
}

namespace {

const QByteArray kOld("older file, kept\n");

std::string host(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A process that runs until the test ends it, as another program.
struct OtherProcess {
    explicit OtherProcess(const QString& program, const QString& holdOpen = QString())
    {
        if (!holdOpen.isEmpty())
            process.setStandardInputFile(holdOpen);
        process.start(program, {QStringLiteral("60")});
        process.waitForStarted();
    }
    ~OtherProcess()
    {
        process.kill();
        process.waitForFinished();
    }
    qint64 pid() const { return process.processId(); }
    QProcess process;
};

// The number of a process that has ended.
qint64 endedProcess()
{
    QProcess done;
    done.start(QStringLiteral("/bin/true"), {});
    done.waitForFinished();
    return done.processId() > 0 ? done.processId() : 999999;
}

enum class Writer { Ended, ThisProcess, OtherProgram, OtherProgramHoldingIt, OurProgram };

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestWorkingFile : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        folderSyncFails = false;
        noReplaceRenameMissing = false;
        unlinkRefused = nullptr;
        choppyWrites = -1;
    }

    void leftoversOfEndedProgramsAreCleared_data()
    {
        QTest::addColumn<QString>("pattern");   // %1: the writer's process number
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("cleared");

        QTest::newRow("encode of a killed program") << ".clip.wmv.%1-0.encoding" << Writer::Ended << true;
        QTest::newRow("copy of a killed program") << ".clip.wmv.%1-12.saving" << Writer::Ended << true;
        QTest::newRow("cover rewrite of a killed program") << ".clip.wmv.%1-3.encoding.cover" << Writer::Ended << true;
        QTest::newRow("number reused by another program") << ".clip.wmv.%1-0.encoding" << Writer::OtherProgram << true;
        QTest::newRow("this program's own") << ".clip.wmv.%1-0.encoding" << Writer::ThisProcess << false;
        QTest::newRow("another program writing it") << ".clip.wmv.%1-0.saving" << Writer::OtherProgramHoldingIt << false;
        QTest::newRow("a running program of ours") << ".Vidmora.ini.%1-4.saving" << Writer::OurProgram << false;
        QTest::newRow("user's: no counter") << ".clip.wmv.%1.saving" << Writer::Ended << false;
        QTest::newRow("user's: not hidden") << "clip.wmv.%1-0.saving" << Writer::Ended << false;
        QTest::newRow("user's: no name") << ".%1-0.saving" << Writer::Ended << false;
        QTest::newRow("user's: other ending") << ".clip.wmv.%1-0.encodings" << Writer::Ended << false;
        QTest::newRow("user's: letters for a number") << ".clip.wmv.x%1-0.saving" << Writer::Ended << false;
    }
    void leftoversOfEndedProgramsAreCleared()
    {
        QFETCH(QString, pattern);
        QFETCH(Writer, writer);
        QFETCH(bool, cleared);

        QTemporaryDir folder;
        const QString path = folder.filePath(pattern.arg(0));   // named below, once the writer runs
        writeWholeFile(path, kOld);
        std::unique_ptr<OtherProcess> other;
        QString ours;
        qint64 pid = 0;
        switch (writer) {
        case Writer::Ended: pid = endedProcess(); break;
        case Writer::ThisProcess: pid = QCoreApplication::applicationPid(); break;
        case Writer::OtherProgram: other = std::make_unique<OtherProcess>(QStringLiteral("/bin/sleep")); break;
        case Writer::OtherProgramHoldingIt:
            other = std::make_unique<OtherProcess>(QStringLiteral("/bin/sleep"), path);
            break;
        case Writer::OurProgram:
            // Any program under one of our programs' names.
            ours = folder.filePath(QStringLiteral("Vidmora"));
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), ours));
            QVERIFY(QFile::setPermissions(ours, QFile::ExeOwner | QFile::ReadOwner));
            other = std::make_unique<OtherProcess>(ours);
            break;
        }
        if (other)
            pid = other->pid();
        QVERIFY(pid > 0);
        const QString named = folder.filePath(pattern.arg(pid));
        QVERIFY(QFile::rename(path, named));
        // A folder and a link of the pattern are never the program's files.
        const QString folderOfPattern = folder.filePath(QStringLiteral(".f.wmv.%1-1.saving").arg(endedProcess()));
        QVERIFY(QDir().mkdir(folderOfPattern));

        moraengine::clearLeftoverWorkingFiles(host(folder.path()));

        QCOMPARE(!QFileInfo::exists(named), cleared);
        QVERIFY(QFileInfo(folderOfPattern).isDir());
    }

    // The working name is 18 to 22 bytes longer than the target's; a target name near the
    // longest the folder takes still gets one, and the file ends under its whole name.
    void anyNameTheFolderTakesIsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QStringLiteral("a.wmv");
        QTest::newRow("238 bytes") << QString(234, QLatin1Char('n')) + QStringLiteral(".wmv");
        QTest::newRow("240 bytes") << QString(236, QLatin1Char('n')) + QStringLiteral(".wmv");
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('n')) + QStringLiteral(".wmv");
        // 2 bytes a letter: the shortened working name must not end inside one.
        QTest::newRow("254 bytes of two-byte letters") << QString(125, QChar(0x00E9)) + QStringLiteral(".wmv");
    }
    void anyNameTheFolderTakesIsWritten()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        const QString target = folder.filePath(name);
        try {
            moraengine::WorkingFile file(host(target), moraengine::WorkingKind::Saving);
            QVERIFY(QFileInfo(QFile::decodeName(QByteArray::fromStdString(file.path()))).fileName().startsWith(
                QLatin1Char('.')));
            QVERIFY(QFile::decodeName(QByteArray::fromStdString(file.path())).isValidUtf16());
            file.write(kOld.constData(), kOld.size());
            file.replaceTarget();
        } catch (const moraengine::WriteFailure& e) {
            QFAIL(e.what());
        }
        QCOMPARE(filesIn(folder.path(), QDir::Hidden), QStringList{name});
        QCOMPARE(contentOf(target), kOld);
    }

    // The encoder's output, where a working name only comes at the end of the encode.
    void encoderOutputOfALongNameIsWritten()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QString(236, QLatin1Char('n')) + QStringLiteral(".wmv"));
        EngineHarness engine;
        auto encoder = engine.makeEncoder();
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::Avi), target,
                                         engine.profile(QStringLiteral("Rizuru ROR Low CBR")));
        QCOMPARE(run.thrown, QString());
        QCOMPARE(run.lastError, QString());
        QVERIFY(QFileInfo(target).size() > 0);
        QCOMPARE(filesIn(folder.path(), QDir::Hidden).size(), 1);
    }

    // Every writer of whole files: the rename is made, but a folder that cannot be synced
    // may lose it at the next power cut, and the user is told.
    void folderThatCannotBeSyncedFailsTheWrite_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("message");   // %1: the target as its writer names it
        QTest::newRow("working file") << 0 << QStringLiteral("Input/output error");
        QTest::newRow("settings file") << 1 << QStringLiteral("Cannot write file: %1 (Input/output error)");
        QTest::newRow("card copy") << 2 << QStringLiteral("Cannot write file: %1 (Input/output error)");
        QTest::newRow("profile save")
            << 3 << QStringLiteral("The profile file %1 cannot be written: Input/output error.");
        QTest::newRow("encoder output")
            << 4
            << QStringLiteral("The output file %1 was written, but its folder cannot be written to its disk "
                              "(Input/output error).");
    }
    void folderThatCannotBeSyncedFailsTheWrite()
    {
        QFETCH(int, writer);
        QFETCH(QString, message);
        FakeHost drives;
        const QString folder = drives.driveC() + QStringLiteral("/Out");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/clip.wmv");
        const QString windowsTarget = QStringLiteral("C:\\Out\\clip.wmv");
        const DriveMap map(drives.sources());
        const FileSystemObject files(map);
        QString named = writer == 1 || writer == 2 ? windowsTarget : target;
        QString failure;
        folderSyncFails = true;
        try {
            switch (writer) {
            case 0: {
                moraengine::WorkingFile file(host(target), moraengine::WorkingKind::Saving);
                file.replaceTarget();
                break;
            }
            case 1: files.WriteFileAtomically(windowsTarget, kOld); break;
            case 2: {
                writeWholeFile(folder + QStringLiteral("/source.wmv"), kOld);
                files.PrepareCopy(QStringLiteral("C:\\Out\\source.wmv"), windowsTarget).run(CopyWatch{});
                break;
            }
            case 3: {
                EngineHarness engine;
                moraengine::saveProfileFile(host(target), engine.profile(QStringLiteral("Rizuru ROR Low CBR")));
                break;
            }
            case 4: {
                EngineHarness engine;
                auto encoder = engine.makeEncoder();
                failure = encodeFile(*encoder, mediaFixture(Fixture::Avi), target,
                                     engine.profile(QStringLiteral("Rizuru ROR Low CBR")))
                              .lastError;
                break;
            }
            }
        } catch (const moraengine::WriteFailure& e) {
            failure = QString::fromLocal8Bit(e.what());
        } catch (const PlatformError& e) {
            failure = e.description();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        folderSyncFails = false;
        QCOMPARE(failure, message.arg(named));
    }

    // Without the no-replace rename, the file is linked under its new name and its old
    // name removed; when the removal fails, the new name goes again rather than leaving
    // one file under two names.
    void linkWhoseOldNameStaysIsUndone()
    {
        QTemporaryDir folder;
        const QString from = folder.filePath(QStringLiteral(".clip.wmv.1-0.saving"));
        const QString to = folder.filePath(QStringLiteral("clip.wmv"));
        writeWholeFile(from, kOld);
        const std::string refused = host(from);
        noReplaceRenameMissing = true;
        unlinkRefused = &refused;
        const bool renamed = moraengine::renameUnlessTaken(host(from), host(to));
        const int error = errno;
        unlinkRefused = nullptr;
        QVERIFY(!renamed);
        QCOMPARE(error, EIO);
        QCOMPARE(filesIn(folder.path(), QDir::Hidden), QStringList{QStringLiteral(".clip.wmv.1-0.saving")});
        QCOMPARE(contentOf(from), kOld);
    }

    // The one write loop: the whole of the data arrives however the kernel splits the
    // writes, and a failure is reported as what it was. Only a regular file's volume
    // tells of a full disk; a pipe whose reader has gone is no full disk.
    void everyWriteGoesThroughWhole_data()
    {
        QTest::addColumn<QString>("into");
        QTest::addColumn<int>("error");
        QTest::newRow("interrupted and short writes") << "choppy file" << 0;
        QTest::newRow("a device that is full") << "/dev/full" << ENOSPC;
        QTest::newRow("a pipe without a reader") << "closed pipe" << EPIPE;
    }
    void everyWriteGoesThroughWhole()
    {
        QFETCH(QString, into);
        QFETCH(int, error);
        QByteArray data(100 * 1000, Qt::Uninitialized);
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 + i / 256);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("whole.bin"));
        int fd = -1;
        if (into == QLatin1String("choppy file")) {
            fd = ::open(host(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            choppyWrites = fd;
        } else if (into == QLatin1String("closed pipe")) {
            int ends[2];
            QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
            ::close(ends[0]);
            fd = ends[1];
        } else {
            fd = ::open(host(into).c_str(), O_WRONLY | O_CLOEXEC);
        }
        QVERIFY(fd >= 0);
        // A write into a pipe without a reader fails with EPIPE instead of ending the program.
        const auto oldAction = std::signal(SIGPIPE, SIG_IGN);
        const int result = moraengine::writeAll(fd, data.constData(), size_t(data.size()));
        std::signal(SIGPIPE, oldAction);
        choppyWrites = -1;
        ::close(fd);
        QCOMPARE(result, error);
        if (error == 0)
            QCOMPARE(contentOf(path), data);
    }

    void outputReplacesOnlyTheFileItsNameHeld_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("older file as it was") << "nothing" << true;
        QTest::newRow("older file removed") << "removed" << true;
        QTest::newRow("another run's output put there") << "replaced" << false;
        QTest::newRow("older file rewritten in place") << "rewritten" << false;
    }
    void outputReplacesOnlyTheFileItsNameHeld()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, replaced);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("clip.wmv"));
        writeWholeFile(target, kOld);
        const auto chosen = moraengine::stampOf(host(target));
        QVERIFY(chosen.has_value());

        const QByteArray others("another run's output\n");
        EngineHarness engine;
        auto encoder = engine.makeEncoder();
        encoder->setOutputReplacesOnly(*chosen);
        RunOptions options;
        bool done = false;
        options.whileRunning = [&](moraengine::Encoder&, const moraengine::Statistics&) {
            if (std::exchange(done, true))
                return;
            if (meanwhile == QLatin1String("removed"))
                QFile::remove(target);
            if (meanwhile == QLatin1String("replaced")) {
                writeWholeFile(target + QStringLiteral(".other"), others);
                QFile::remove(target);
                QFile::rename(target + QStringLiteral(".other"), target);
            }
            if (meanwhile == QLatin1String("rewritten")) {
                QFile file(target);
                if (file.open(QIODevice::Append))
                    file.write(others);
            }
        };
        const RunResult run = encodeFile(*encoder, mediaFixture(Fixture::Avi), target,
                                         engine.profile(QStringLiteral("Rizuru ROR Low CBR")), options);
        QVERIFY(done);
        QCOMPARE(run.lastError, QString());
        const QString kept = QString::fromStdString(encoder->keptOutputFile());
        if (replaced) {
            QCOMPARE(kept, QString());
            QVERIFY(contentOf(target).startsWith(QByteArray::fromHex("3026b2758e66cf11")));   // an ASF file
        } else {
            QVERIFY(!contentOf(target).startsWith(QByteArray::fromHex("3026b2758e66cf11")));
            QVERIFY(contentOf(target).endsWith(others));
            QVERIFY2(contentOf(kept).startsWith(QByteArray::fromHex("3026b2758e66cf11")), qPrintable(kept));
        }
    }
};

QTEST_GUILESS_MAIN(TestWorkingFile)
#include "tst_workingfile.moc"
