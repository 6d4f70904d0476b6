/*
 * Checks Windows-style file calls against a fake host whose folders, mounts and disks are set up
 * anew for each test. World builds the host first, then a DriveMap from its sources, then a
 * FileSystemObject on that map, so a test can pass in D:\clips\A.VOB and inspect the outcome
 * through the host path. A function ending in _data supplies rows, and its namesake runs once per
 * row with its own World. Error cases compare the text from failure() with the expected
 * description, and several list folders again afterwards to show that nothing changed.
 */
#include "FakeHost.h"
#include "helpers/ReadOnlyFolder.h"

#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"
#include "platform/host/FileSystemObject.h"
#include "helpers/MountedFileSystem.h"
#include "helpers/TestFiles.h"

#include <QtTest>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

// What a read of a file that is not there gives, unlike an empty file.
const QByteArray missing("(missing)");

// Puts a listing into a fixed order, so that the tests do not depend on the order in which names
// come back. The sort is case-sensitive: "Linked" comes before "my CLIPS".
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Looks at the host folder directly, past the code under test. Hidden and system entries are
// included so that a leftover temporary file or a second spelling of a name shows up too. A folder
// that does not exist gives an empty list.
QStringList everythingIn(const QString& hostFolder)
{
    return QDir(hostFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// C: with the program folder, D: a card labelled "MY CARD", E: a disc, F: a share, and
// from the drives file R: a RAM disk, U: of unknown type, V: an empty card reader,
// W: a fixed drive whose folder is gone, X: a share that is not there.
struct World {
    // Members are initialised in the order they are declared, and prepare() uses host, card, disc
    // and share. These must therefore stay above drives, and drives above fso.
    FakeHost host;
    QString card = host.folder("media/CARD");
    QString disc = host.folder("media/DISC");
    QString share = host.folder("mnt/share");
    DriveMap drives{prepare()};
    FileSystemObject fso{drives};

    // Runs as the initialiser of drives, so the whole host, drives file included, is in place
    // before the map is built. Ordinary files may still be added later, as many tests do.
    DriveMap::Sources prepare()
    {
        host.writeFile(host.driveC() + "/Program Files/Vidmora/Vidmora.ini", "[Settings]\r\n");
        host.writeFile(host.driveC() + "/Out/clip.wmv", "encoded video");
        host.writeFile(card + "/Clips/a.vob", "card video");
        host.addDisk("sdb", true, {"sdb1"});
        host.addDisk("sr0", true, {}, "5");
        host.addMount(card, "vfat", "/dev/sdb1");
        host.addMount(disc, "iso9660", "/dev/sr0");
        host.addMount(share, "cifs", "//server/share");
        // The space in the label is written as the escape \x20, as in udev's label names. The
        // label tests expect it back decoded, as "MY CARD".
        host.addLabel("MY\\x20CARD", "sdb1");
        host.addLabel("DVD_VIDEO", "sr0");
        const QString h = host.path();
        // R: and U: are ready because their folders are made here. The folders media/EMPTY, gone
        // and offline are deliberately never made, which is what leaves V:, W: and X: not ready.
        host.folder("ram");
        host.folder("odd");
        // arg() replaces each %1 in the text, so one call puts the host path into all five lines.
        host.writeDrivesFile(QStringLiteral("R=%1/ram ram\nU=%1/odd unknown\nV=%1/media/EMPTY removable\n"
                                            "W=%1/gone fixed\nX=%1/offline network\n")
                                 .arg(h)
                                 .toUtf8());
        return host.sources();
    }
};

} // namespace

// Qt Test runs the private slots as test functions and calls the _data slot of the same name first
// to fill the rows. A pair must keep matching names, or the test would fetch columns that nobody
// added.
class TestFileSystemObject : public QObject {
    Q_OBJECT

private slots:
    void fileAndFolderExist_data();
    void fileAndFolderExist();
    void readsLinesWithoutLineEnds_data();
    void readsLinesWithoutLineEnds();
    void readLinePastTheEndFails();
    void openTextFileFails_data();
    void openTextFileFails();
    void getDriveName_data();
    void getDriveName();
    void drives_data();
    void drives();
    void getDriveFailsWithoutDrive_data();
    void getDriveFailsWithoutDrive();
    void labelsOfReadyDrives();
    void sizesAndLabelOfAMountedFileSystem();
    void notReadyDriveFails_data();
    void notReadyDriveFails();
    void copyFile_data();
    void copyFile();
    void copyFileOfManyChunks();
    void copyFileFailsAndChangesNothing_data();
    void copyFileFailsAndChangesNothing();
    void copyFileRespectsWriteProtection();
    void entryNamed_data();
    void entryNamed();
    void preparedCopyRunsOnAnotherThreadAfterItsMakerIsGone();
    void preparingACopyOffTheDrivesFails();
    void writeFileAtomically();
    void writeFileAtomicallyFails_data();
    void writeFileAtomicallyFails();
    void listsRealNamesWithoutHiddenEntries();
    void listingFails_data();
    void listingFails();
    void getDriveTypeA_data();
    void getDriveTypeA();
    void volumeLabel_data();
    void volumeLabel();
};

void TestFileSystemObject::fileAndFolderExist_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("isFolder");

    // File and folder are two separate answers: at most one is true for a path, and both are false
    // where nothing can be found. A path without a drive also gives false twice rather than an
    // error.
    QTest::newRow("file") << "C:\\Program Files\\Vidmora\\Vidmora.ini" << true << false;
    QTest::newRow("file, other case") << "c:\\program files\\VIDMORA\\vidmora.INI" << true << false;
    QTest::newRow("folder") << "C:\\Program Files\\Vidmora" << false << true;
    QTest::newRow("folder with separator") << "C:\\Program Files\\Vidmora\\" << false << true;
    QTest::newRow("drive root") << "C:\\" << false << true;
    QTest::newRow("card file") << "D:\\clips\\A.VOB" << true << false;
    QTest::newRow("missing file") << "C:\\Program Files\\Vidmora\\none.ini" << false << false;
    // Vidmora.ini is a file, so nothing can lie below it. The lookup has to answer false here
    // instead of stopping at the file it found on the way.
    QTest::newRow("below a file") << "C:\\Program Files\\Vidmora\\Vidmora.ini\\x" << false << false;
    QTest::newRow("no such drive") << "Q:\\Video" << false << false;
    QTest::newRow("empty reader") << "V:\\" << false << false;
    QTest::newRow("relative") << "Vidmora.ini" << false << false;
}

void TestFileSystemObject::fileAndFolderExist()
{
    QFETCH(QString, path);
    QFETCH(bool, isFile);
    QFETCH(bool, isFolder);
    World world;
    QCOMPARE(world.fso.FileExists(path), isFile);
    QCOMPARE(world.fso.FolderExists(path), isFolder);
}

void TestFileSystemObject::readsLinesWithoutLineEnds_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
    QTest::newRow("LF") << QByteArray("one\ntwo\n") << QStringList{"one", "two"};
    QTest::newRow("last line without end") << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
    // Only the LF ends a line, and one CR directly before it is dropped. The bytes split into
    // "one", an empty line ended by CR LF, an empty line ended by LF alone, and "two".
    QTest::newRow("empty lines kept") << QByteArray("one\r\n\r\n\ntwo\r\n") << QStringList{"one", "", "", "two"};
    QTest::newRow("lone CR stays in the line") << QByteArray("one\rtwo\n") << QStringList{"one\rtwo"};
    QTest::newRow("blanks kept") << QByteArray("  x = 1 \r\n") << QStringList{"  x = 1 "};
    // An empty file has no lines at all, while a file holding just CR LF has one empty line. The
    // two rows keep these cases apart.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
    // The literal is split after \xBF because the c of "caf" is a hexadecimal digit and would
    // otherwise be taken into the escape. The mark itself must not appear in the first line.
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\r\n") << QStringList{"caf\u00e9"};
    // The byte E9 followed by CR is not valid UTF-8, so the content has to be taken as Latin-1,
    // where E9 is é.
    QTest::newRow("Latin-1") << QByteArray("caf\xE9\r\nD:\\Vid\xE9os\r\n") << QStringList{"caf\u00e9", "D:\\Vid\u00e9os"};
}

void TestFileSystemObject::readsLinesWithoutLineEnds()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    World world;
    // Replaces the settings file that World wrote, so each row reads exactly its own bytes.
    world.host.writeFile(world.host.driveC() + "/Program Files/Vidmora/Vidmora.ini", content);

    const auto stream = world.fso.OpenTextFile("C:\\Program Files\\Vidmora\\VIDMORA.INI");
    QStringList read;
    // The end is asked for before each read because ReadLine past the end is an error, not an
    // empty string. For the empty file the loop body never runs and the list stays empty.
    while (!stream->AtEndOfStream())
        read << stream->ReadLine();
    stream->Close();
    QCOMPARE(read, lines);
}

void TestFileSystemObject::readLinePastTheEndFails()
{
    World world;
    const QString path = "C:\\Program Files\\Vidmora\\Vidmora.ini";
    const auto stream = world.fso.OpenTextFile(path);
    QCOMPARE(stream->ReadLine(), QStringLiteral("[Settings]"));
    // The file holds "[Settings]" and its CR LF only. The line end after the last line does not
    // open another, empty line, so the stream is at its end after one read.
    QVERIFY(stream->AtEndOfStream());
    QCOMPARE(failure([&] { stream->ReadLine(); }), "Input past end of file: " + path);

    // The stream holds nothing open: the file can be replaced while it is being read.
    const auto again = world.fso.OpenTextFile(path);
    // The stream was opened before this write and must still give the old first line,
    // "[Settings]", rather than "new".
    world.fso.WriteFileAtomically(path, "new\r\n");
    QCOMPARE(again->ReadLine(), QStringLiteral("[Settings]"));
    again->Close();
    QVERIFY(again->AtEndOfStream());
    // After Close only the path is looked for in the message, so its wording may differ from that
    // of reading past the end.
    QVERIFY(failure([&] { again->ReadLine(); }).contains(path));
}

void TestFileSystemObject::openTextFileFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("description");

    // The descriptions tell apart what is absent: "File not found" when the folder exists but the
    // file does not, "Path not found" when the folder or the drive is not there. A folder in place
    // of the file is a third case, "Permission denied".
    QTest::newRow("missing file") << "C:\\Program Files\\Vidmora\\none.ini" << "File not found: C:\\Program Files\\Vidmora\\none.ini";
    QTest::newRow("missing folder") << "C:\\Nowhere\\Vidmora.ini" << "Path not found: C:\\Nowhere\\Vidmora.ini";
    QTest::newRow("folder") << "C:\\Program Files" << "Permission denied: C:\\Program Files is a folder";
    QTest::newRow("no such drive") << "Q:\\Vidmora.ini" << "Path not found: Q:\\Vidmora.ini (there is no drive Q:)";
}

void TestFileSystemObject::openTextFileFails()
{
    QFETCH(QString, path);
    QFETCH(QString, description);
    World world;
    QCOMPARE(failure([&] { world.fso.OpenTextFile(path); }), description);
}

void TestFileSystemObject::getDriveName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("driveName");

    // The name is cut from the path as it is written: "e:" stays in lower case and a share gives
    // its server and share parts. A path with neither gives an empty string, not an error.
    QTest::newRow("root") << "E:\\" << "E:";
    QTest::newRow("lower case kept") << "e:\\" << "e:";
    QTest::newRow("folder") << "D:\\Video\\Clips" << "D:";
    QTest::newRow("letter and colon") << "F:" << "F:";
    QTest::newRow("share") << "\\\\server\\share\\Video" << "\\\\server\\share";
    QTest::newRow("relative") << "Video\\clip.vob" << "";
    QTest::newRow("empty") << "" << "";
}

void TestFileSystemObject::getDriveName()
{
    QFETCH(QString, path);
    QFETCH(QString, driveName);
    World world;
    QCOMPARE(world.fso.GetDriveName(path), driveName);
}

void TestFileSystemObject::drives_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ready");

    // The rows name a drive by letter and colon, by root and by the bare letter, in either case.
    // DriveLetter is the upper-case letter whichever form was used.
    QTest::newRow("C: fixed") << "C:" << "C" << int(FsoFixed) << true;
    QTest::newRow("D: card") << "d:" << "D" << int(FsoRemovable) << true;
    QTest::newRow("E: disc") << "E:\\" << "E" << int(FsoCdRom) << true;
    QTest::newRow("F: share") << "F" << "F" << int(FsoNetwork) << true;
    QTest::newRow("R: RAM disk") << "R:" << "R" << int(FsoRamDisk) << true;
    QTest::newRow("U: unknown") << "U:" << "U" << int(FsoUnknown) << true;
    // A drive that is not ready still exists and still has its type. DriveExists and GetDrive must
    // therefore succeed for V:, W: and X:, with only IsReady being false.
    QTest::newRow("V: empty reader") << "V:" << "V" << int(FsoRemovable) << false;
    QTest::newRow("W: folder gone") << "W:" << "W" << int(FsoFixed) << false;
    QTest::newRow("X: share away") << "X:" << "X" << int(FsoNetwork) << false;
    QTest::newRow("Z: host") << "Z:" << "Z" << int(FsoFixed) << true;
}

void TestFileSystemObject::drives()
{
    QFETCH(QString, name);
    QFETCH(QString, letter);
    QFETCH(int, type);
    QFETCH(bool, ready);
    World world;

    QVERIFY(world.fso.DriveExists(letter + ":\\"));
    const auto drive = world.fso.GetDrive(name);
    QCOMPARE(drive->DriveLetter(), letter);
    QCOMPARE(drive->DriveType(), type);
    QCOMPARE(drive->IsReady(), ready);
}

void TestFileSystemObject::getDriveFailsWithoutDrive_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("letter without drive") << "Q:";
    QTest::newRow("root without drive") << "Q:\\";
    // C: exists, but a path to a folder on it does not name a drive, so GetDrive fails here as it
    // does for an unused letter.
    QTest::newRow("folder path") << "C:\\Windows";
    QTest::newRow("empty") << "";
}

void TestFileSystemObject::getDriveFailsWithoutDrive()
{
    QFETCH(QString, name);
    World world;
    // The message repeats the name just as the caller gave it, so the empty name ends in a colon
    // and a blank. DriveExists answers false for the same names instead of failing.
    QCOMPARE(failure([&] { world.fso.GetDrive(name); }), "Drive not found: " + name);
    QVERIFY(!world.fso.DriveExists(name));
}

void TestFileSystemObject::labelsOfReadyDrives()
{
    World world;
    // The label comes from the link between mount and disk: the card is mounted from /dev/sdb1,
    // and the label was added for sdb1. The disc is matched through sr0 in the same way.
    QCOMPARE(world.fso.GetDrive("D:")->VolumeName(), QStringLiteral("MY CARD"));
    QCOMPARE(world.fso.GetDrive("E:")->VolumeName(), QStringLiteral("DVD_VIDEO"));
}

// A drive's sizes are those of the file system that holds its folder: here a tmpfs of
// 4 MiB that the test mounts, with 1 MiB of it then written. A drive whose device the
// mount table does not name, as C: and Z:, carries that file system's own label, and a
// tmpfs has none.
void TestFileSystemObject::sizesAndLabelOfAMountedFileSystem()
{
    using moratest::FileSystemKind;
    using moratest::MountedFileSystem;
    // Mounting is not possible in every environment. An explanation that is not empty makes the
    // test skip, while a mount that was expected to work and did not is a failure.
    const QString whyNot = MountedFileSystem::whyNotHere(FileSystemKind::Tmpfs);
    if (!whyNot.isEmpty())
        QSKIP(qPrintable(whyNot));
    // Declared before host, drives and fso, so it is destroyed after them and the mount lasts as
    // long as anything refers to its path.
    const MountedFileSystem mounted(FileSystemKind::Tmpfs, 4 * 1048576);
    QVERIFY2(mounted.isMounted(), qPrintable(mounted.error()));
    FakeHost host;
    // The drives file has to be written before the DriveMap is built from the host's sources, or
    // the map would have no T:.
    host.writeDrivesFile(("T=" + mounted.path() + " removable\n").toUtf8());
    const DriveMap drives(host.sources());
    const FileSystemObject fso(drives);

    const auto drive = fso.GetDrive("T:");
    QCOMPARE(drive->TotalSize(), 4194304.0);
    QCOMPARE(drive->FreeSpace(), 4194304.0);
    QCOMPARE(drive->VolumeName(), QString());
    QCOMPARE(::VolumeLabel(drives, "T:"), QString());

    // One MiB of the four is used up: 4194304 - 1048576 = 3145728 bytes stay free. The same drive
    // object is asked again, so its sizes must be read at each call and not kept from GetDrive.
    host.writeFile(mounted.filePath("one-mebibyte"), QByteArray(1048576, 'x'));
    QCOMPARE(drive->FreeSpace(), 3145728.0);
    QCOMPARE(drive->TotalSize(), 4194304.0);
}

void TestFileSystemObject::notReadyDriveFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty card reader") << "V:";
    QTest::newRow("fixed drive whose folder is gone") << "W:";
    QTest::newRow("share that is not there") << "X:";
}

void TestFileSystemObject::notReadyDriveFails()
{
    QFETCH(QString, name);
    World world;
    // GetDrive stands outside failure() because it has to succeed for a drive that is not ready.
    // The error belongs to the later questions about label and sizes.
    const auto drive = world.fso.GetDrive(name);
    const QString notReady = "Drive not ready: " + name;
    QCOMPARE(failure([&] { drive->VolumeName(); }), notReady);
    // For the sizes only the start of the message is fixed, so more detail may follow it. For the
    // label the whole text must match.
    QVERIFY(failure([&] { drive->TotalSize(); }).startsWith(notReady));
    QVERIFY(failure([&] { drive->FreeSpace(); }).startsWith(notReady));
}

void TestFileSystemObject::copyFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("copy"); // host path below the card

    QTest::newRow("into the card root") << "C:\\Out\\clip.wmv" << "D:\\" << "clip.wmv";
    QTest::newRow("source named in another case") << "c:\\OUT\\CLIP.WMV" << "D:\\" << "clip.wmv";
    QTest::newRow("folder without separator") << "C:\\Out\\clip.wmv" << "D:\\Clips" << "Clips/clip.wmv";
    QTest::newRow("folder named in another case") << "C:\\Out\\clip.wmv" << "d:\\CLIPS\\" << "Clips/clip.wmv";
    QTest::newRow("replaces a file of that name") << "C:\\Out\\clip.wmv" << "D:\\Old\\" << "Old/clip.wmv";
    // The source is clip.wmv and the folder already holds CLIP.WMV. The copy goes into the
    // existing entry and keeps its spelling, as on a file system that ignores case.
    QTest::newRow("replaces a file named in another case") << "C:\\Out\\clip.wmv" << "D:\\Upper\\" << "Upper/CLIP.WMV";
}

void TestFileSystemObject::copyFile()
{
    QFETCH(QString, source);
    QFETCH(QString, folder);
    QFETCH(QString, copy);
    World world;
    // The older text is longer than the 13 bytes of "encoded video". If the file were overwritten
    // without being cut to length, the tail of the old text would remain and the comparison would
    // fail.
    world.host.writeFile(world.card + "/Old/clip.wmv", "an older and much longer encoding of the clip");
    world.host.writeFile(world.card + "/Upper/CLIP.WMV", "older");
    const QString copyPath = world.card + '/' + copy;
    const QString copyFolder = QFileInfo(copyPath).absolutePath();
    // The expected listing is taken before the copy and gains the new name only if it was not
    // there. For Upper it stays at CLIP.WMV alone, so neither a second clip.wmv nor a temporary
    // file may be left behind.
    QStringList expectedEntries = everythingIn(copyFolder);
    if (!expectedEntries.contains(QFileInfo(copyPath).fileName())) {
        expectedEntries << QFileInfo(copyPath).fileName();
        expectedEntries.sort();
    }

    world.fso.CopyFile(source, folder);

    QCOMPARE(contentOf(copyPath, missing), QByteArray("encoded video"));
    QCOMPARE(everythingIn(copyFolder), expectedEntries);
    QCOMPARE(contentOf(world.host.driveC() + "/Out/clip.wmv", missing), QByteArray("encoded video"));
}

void TestFileSystemObject::copyFileOfManyChunks()
{
    World world;
    QByteArray video;
    // Writes the numbers 0, 1, 2 and so on with a blank after each, so that a chunk lost, doubled
    // or misplaced changes the content. The loop stops after 465438 at 3146963 bytes, an odd size,
    // so with chunks of any even size the last one is only partly filled.
    for (int i = 0; video.size() < 3 * 1024 * 1024 + 1234; ++i)
        video.append(QByteArray::number(i)).append(' ');
    world.host.writeFile(world.host.driveC() + "/Out/long.wmv", video);
    world.fso.CopyFile("C:\\Out\\long.wmv", "D:\\");
    QVERIFY(contentOf(world.card + "/long.wmv", missing) == video);
}

void TestFileSystemObject::copyFileFailsAndChangesNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing source") << "C:\\Out\\none.wmv" << "D:\\" << "File not found: C:\\Out\\none.wmv";
    // A folder as the source counts as a file that is not found, unlike in OpenTextFile, where a
    // folder gives "Permission denied".
    QTest::newRow("source is a folder") << "C:\\Out" << "D:\\" << "File not found: C:\\Out";
    QTest::newRow("source drive missing") << "Q:\\clip.wmv" << "D:\\" << "Path not found: Q:\\clip.wmv (there is no drive Q:)";
    QTest::newRow("missing folder") << "C:\\Out\\clip.wmv" << "D:\\Nowhere\\" << "Path not found: D:\\Nowhere\\";
    QTest::newRow("folder is a file") << "C:\\Out\\clip.wmv" << "D:\\Clips\\a.vob\\" << "Path not found: D:\\Clips\\a.vob\\";
    QTest::newRow("empty card reader") << "C:\\Out\\clip.wmv" << "V:\\" << "Path not found: V:\\";
    QTest::newRow("folder drive missing") << "C:\\Out\\clip.wmv" << "Q:\\" << "Path not found: Q:\\ (there is no drive Q:)";
    QTest::newRow("a folder has the name") << "C:\\Out\\clip.wmv" << "D:\\Taken\\" << "Permission denied: D:\\Taken\\clip.wmv is a folder";
    QTest::newRow("onto itself") << "C:\\Out\\clip.wmv" << "c:\\out\\" << "Permission denied: C:\\Out\\clip.wmv cannot be copied onto itself";
}

void TestFileSystemObject::copyFileFailsAndChangesNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, folder);
    QFETCH(QString, description);
    World world;
    // Makes a folder with the very name of the file to be copied, for the row that copies into
    // Taken. It is made before the listings below, so it counts as already there.
    world.host.folder("media/CARD/Taken/clip.wmv");
    const QStringList cardBefore = everythingIn(world.card);
    const QStringList outBefore = everythingIn(world.host.driveC() + "/Out");

    QCOMPARE(failure([&] { world.fso.CopyFile(source, folder); }), description);

    QCOMPARE(everythingIn(world.card), cardBefore);
    QCOMPARE(everythingIn(world.host.driveC() + "/Out"), outBefore);
    QCOMPARE(contentOf(world.host.driveC() + "/Out/clip.wmv", missing), QByteArray("encoded video"));
}

void TestFileSystemObject::copyFileRespectsWriteProtection()
{
    World world;
    const QString locked = world.host.folder("media/CARD/Locked");
    const QString old = world.host.folder("media/CARD/Old");
    world.host.writeFile(old + "/clip.wmv", "kept");
    // Root writes anywhere, so the copies run as an ordinary user. For that user the card
    // and its folder Old are open to write: only the folder Locked and the older file
    // are protected.
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                        | QFile::ExeOther;
    openForLooking(world.host.path(), world.host.driveC() + "/Out");
    openForLooking(world.host.path(), old);
    QVERIFY(QFile::setPermissions(world.card, everyone));
    QVERIFY(QFile::setPermissions(old, everyone));
    QVERIFY(QFile::setPermissions(old + "/clip.wmv", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));

    // The messages are kept in strings outside the block, so that the comparisons and listings run
    // only after ordinaryUser has been destroyed.
    QString intoLockedFolder;
    QString ontoReadOnlyFile;
    {
        const OrdinaryUserAccess ordinaryUser;
        intoLockedFolder = failure([&] { world.fso.CopyFile("C:\\Out\\clip.wmv", "D:\\Locked\\"); });
        ontoReadOnlyFile = failure([&] { world.fso.CopyFile("C:\\Out\\clip.wmv", "D:\\Old\\"); });
    }
    QCOMPARE(intoLockedFolder, QStringLiteral("Permission denied: D:\\Locked\\clip.wmv"));
    QCOMPARE(everythingIn(locked), QStringList());
    // Old itself can be written, and on a Unix file system that is enough to rename another file
    // over clip.wmv. The copy must therefore respect the protection of the file it would replace,
    // not just that of the folder.
    QCOMPARE(ontoReadOnlyFile, QStringLiteral("Permission denied: D:\\Old\\clip.wmv"));
    QCOMPARE(contentOf(old + "/clip.wmv", missing), QByteArray("kept"));
    // The attempt must not leave a temporary file beside the older clip.
    QCOMPARE(everythingIn(old), QStringList{"clip.wmv"});

    // A source the user may not read: nothing reaches the card, which the user may write.
    QVERIFY(QFile::setPermissions(world.host.driveC() + "/Out/clip.wmv", QFileDevice::Permissions()));
    QString unreadableSource;
    {
        const OrdinaryUserAccess ordinaryUser;
        unreadableSource = failure([&] { world.fso.CopyFile("C:\\Out\\clip.wmv", "D:\\"); });
    }
    // The message names the source here, whereas in the two cases above it names the destination,
    // so the user learns which side was refused.
    QCOMPARE(unreadableSource, QStringLiteral("Permission denied: C:\\Out\\clip.wmv"));
    QVERIFY(!QFile::exists(world.card + "/clip.wmv"));

    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestFileSystemObject::entryNamed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry");

    QTest::newRow("exact name") << "D:\\Upper\\" << "CLIP.WMV" << "D:\\Upper\\CLIP.WMV";
    QTest::newRow("name in another case") << "D:\\Upper\\" << "clip.wmv" << "D:\\Upper\\CLIP.WMV";
    // When two entries differ only in case, the exact match has to win over the other, whichever
    // is listed first.
    QTest::newRow("exact name beside one in another case") << "D:\\Both\\" << "clip.wmv" << "D:\\Both\\clip.wmv";
    QTest::newRow("no such entry") << "D:\\Upper\\" << "new.wmv" << "D:\\Upper\\new.wmv";
    QTest::newRow("folder in another case, without separator") << "d:\\upper" << "clip.wmv" << "d:\\upper\\CLIP.WMV";
    QTest::newRow("card root") << "D:\\" << "CLIPS" << "D:\\Clips";
}

void TestFileSystemObject::entryNamed()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, entry);
    World world;
    world.host.writeFile(world.card + "/Upper/CLIP.WMV", "older");
    // Two names that differ only in case can be separate files only if the file system under the
    // test tells case apart.
    world.host.writeFile(world.card + "/Both/clip.wmv", "lower");
    world.host.writeFile(world.card + "/Both/CLIP.WMV", "upper");

    QCOMPARE(world.fso.EntryNamed(folder, name), entry);
}

void TestFileSystemObject::preparedCopyRunsOnAnotherThreadAfterItsMakerIsGone()
{
    World world;
    QByteArray video;
    for (int i = 0; video.size() < 3 * 1024 * 1024 + 1234; ++i)
        video.append(QByteArray::number(i)).append(' ');
    world.host.writeFile(world.host.driveC() + "/Out/long.wmv", video);
    world.host.writeFile(world.card + "/Upper/CLIP.WMV", "older");

    // The optional lets the copy be made inside the block and outlive it. Once maker is gone, the
    // copy may not refer to it; the DriveMap in world lives on.
    std::optional<WholeFileCopy> copy;
    {
        const FileSystemObject maker(world.drives);
        copy.emplace(maker.PrepareCopy("C:\\Out\\long.wmv", "D:\\upper\\clip.wmv"));
    }
    QList<qint64> pieces;
    qint64 total = 0;
    // The callback writes to local variables without a lock. That holds because they are read only
    // after join(), which also makes the other thread's writes visible here.
    copy->setAfterEachPiece([&](qint64 done, qint64 all) {
        pieces << done;
        total = all;
    });
    QString failureText;
    std::thread copying([&] {
        // An exception that leaves a thread's function ends the whole program, so the error is
        // caught inside the thread and carried out as text.
        try {
            copy->run(CopyWatch{});
        } catch (const PlatformError& error) {
            failureText = error.description();
        }
    });
    copying.join();

    QCOMPARE(failureText, QString());
    QCOMPARE(copy->source(), QStringLiteral("C:\\Out\\long.wmv"));
    // The copy reports the path it was prepared with, in the caller's spelling, although the file
    // replaced on disk is CLIP.WMV.
    QCOMPARE(copy->destination(), QStringLiteral("D:\\upper\\clip.wmv"));
    // The entry named in another case is the one replaced.
    QCOMPARE(everythingIn(world.card + "/Upper"), QStringList{QStringLiteral("CLIP.WMV")});
    QVERIFY(contentOf(world.card + "/Upper/CLIP.WMV", missing) == video);
    // More than one report shows that progress arrives during the copy and not just at the end.
    // The last one must equal the full size, so done counts all bytes so far, not those of a
    // single piece.
    QVERIFY(pieces.size() > 1);
    QCOMPARE(pieces.last(), qint64(video.size()));
    QCOMPARE(total, qint64(video.size()));
}

void TestFileSystemObject::preparingACopyOffTheDrivesFails()
{
    World world;
    // Both paths are resolved to drives while the copy is being prepared, so the error comes here,
    // before anything is run, and the card keeps its single entry.
    QCOMPARE(failure([&] { world.fso.PrepareCopy("C:\\Out\\clip.wmv", "Q:\\clip.wmv"); }),
             QStringLiteral("Path not found: Q:\\clip.wmv (there is no drive Q:)"));
    QCOMPARE(failure([&] { world.fso.PrepareCopy("Q:\\clip.wmv", "D:\\clip.wmv"); }),
             QStringLiteral("Path not found: Q:\\clip.wmv (there is no drive Q:)"));
    QCOMPARE(everythingIn(world.card), QStringList{QStringLiteral("Clips")});
}

void TestFileSystemObject::writeFileAtomically()
{
    World world;
    const QString settings = world.host.driveC() + "/Program Files/Vidmora/Vidmora.ini";
    // Gives the file rights that a newly created one is unlikely to have, so that the check below
    // can tell whether a replacement took them over.
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // Written under the real name, whatever the case the caller uses.
    world.fso.WriteFileAtomically("C:\\PROGRAM FILES\\vidmora\\VIDMORA.INI", "[Settings]\r\nProfile=Pocket\r\n");
    QCOMPARE(contentOf(settings, missing), QByteArray("[Settings]\r\nProfile=Pocket\r\n"));
    // One entry under its real spelling: the caller's VIDMORA.INI must not become a second file,
    // and no temporary file may remain.
    QCOMPARE(everythingIn(world.host.driveC() + "/Program Files/Vidmora"), QStringList{"Vidmora.ini"});
    // The mask leaves out the flags for the current user, which QFile also reports. ReadOther is
    // in the mask but not in the expected value, so the test fails if the rewritten file becomes
    // readable to others.
    QCOMPARE(QFile::permissions(settings) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    world.fso.WriteFileAtomically("C:\\Program Files\\Vidmora\\Sonmora.ini", "");
    // Empty content must still create the file. One that was never written would read as
    // "(missing)" instead.
    QCOMPARE(contentOf(world.host.driveC() + "/Program Files/Vidmora/Sonmora.ini", missing), QByteArray(""));
}

void TestFileSystemObject::writeFileAtomicallyFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing folder") << "C:\\Nowhere\\Vidmora.ini" << "Path not found: C:\\Nowhere\\Vidmora.ini";
    QTest::newRow("a folder has the name") << "C:\\Program Files\\Vidmora" << "Permission denied: C:\\Program Files\\Vidmora is a folder";
    QTest::newRow("no such drive") << "Q:\\Vidmora.ini" << "Path not found: Q:\\Vidmora.ini (there is no drive Q:)";
    QTest::newRow("empty card reader") << "V:\\Vidmora.ini" << "Path not found: V:\\Vidmora.ini";
}

void TestFileSystemObject::writeFileAtomicallyFails()
{
    QFETCH(QString, path);
    QFETCH(QString, description);
    World world;
    const QStringList before = everythingIn(world.host.driveC() + "/Program Files/Vidmora");
    // The same call is used for each reason to fail, and the settings file must keep its bytes
    // even in the rows that aim at another path.
    QCOMPARE(failure([&] { world.fso.WriteFileAtomically(path, "x"); }), description);
    QCOMPARE(everythingIn(world.host.driveC() + "/Program Files/Vidmora"), before);
    QCOMPARE(contentOf(world.host.driveC() + "/Program Files/Vidmora/Vidmora.ini", missing), QByteArray("[Settings]\r\n"));
}

void TestFileSystemObject::listsRealNamesWithoutHiddenEntries()
{
    World world;
    world.host.folder("media/CARD/my CLIPS");
    world.host.folder("media/CARD/.Trash-1000");
    world.host.writeFile(world.card + "/B.WMV", "x");
    world.host.writeFile(world.card + "/.hidden", "x");
    // A link to a folder is listed among the folders under its own name, "Linked", not under the
    // name of its target.
    std::filesystem::create_symlink((world.card + "/Clips").toStdString(), (world.card + "/Linked").toStdString());

    // Names beginning with a dot are hidden, so neither .Trash-1000 nor .hidden appears. The calls
    // here also pass the folder with and without a separator and in another case.
    QCOMPARE(sorted(world.fso.SubFolderNames("d:\\")), (QStringList{"Clips", "Linked", "my CLIPS"}));
    QCOMPARE(sorted(world.fso.FileNames("D:")), QStringList{"B.WMV"});
    QCOMPARE(sorted(world.fso.FileNames("D:\\CLIPS\\")), QStringList{"a.vob"});
    QCOMPARE(world.fso.SubFolderNames("D:\\Clips"), QStringList());
}

void TestFileSystemObject::listingFails_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing folder") << "D:\\Nowhere" << "Path not found: D:\\Nowhere";
    // A file cannot be listed, and it gives the same "Path not found" as a folder that does not
    // exist.
    QTest::newRow("a file") << "D:\\Clips\\a.vob" << "Path not found: D:\\Clips\\a.vob";
    QTest::newRow("empty card reader") << "V:\\" << "Path not found: V:\\";
    QTest::newRow("no such drive") << "Q:\\" << "Path not found: Q:\\ (there is no drive Q:)";
}

void TestFileSystemObject::listingFails()
{
    QFETCH(QString, folder);
    QFETCH(QString, description);
    World world;
    // Both listings must give the same description, and an error rather than an empty list, which
    // is the answer for a folder without entries.
    QCOMPARE(failure([&] { world.fso.SubFolderNames(folder); }), description);
    QCOMPARE(failure([&] { world.fso.FileNames(folder); }), description);
}

void TestFileSystemObject::getDriveTypeA_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("type");

    // The rows hold the plain numbers that the Windows call of this name returns, since callers
    // compare with those values and not with the Fso constants.
    QTest::newRow("fixed") << "C:\\" << 3;
    QTest::newRow("fixed, lower case, no separator") << "c:" << 3;
    QTest::newRow("host root") << "Z:\\" << 3;
    QTest::newRow("removable") << "D:\\" << 2;
    QTest::newRow("empty card reader is still removable") << "V:\\" << 2;
    QTest::newRow("CD-ROM") << "E:\\" << 5;
    QTest::newRow("network") << "F:\\" << 4;
    QTest::newRow("share away is still network") << "X:\\" << 4;
    QTest::newRow("RAM disk") << "R:\\" << 6;
    QTest::newRow("not determined") << "U:\\" << 0;
    // A fixed drive whose folder is gone counts as having no root, which gives 1. The empty reader
    // and the share that is away keep their types, 2 and 4, because such drives exist without a
    // medium or connection.
    QTest::newRow("fixed drive whose folder is gone") << "W:\\" << 1;
    QTest::newRow("no drive") << "Q:\\" << 1;
    QTest::newRow("A: not there") << "A:\\" << 1;
    QTest::newRow("a folder, not a root") << "C:\\Windows" << 1;
    // Only a root counts here, with or without its separator. The bare letter gives 1, although
    // GetDrive accepts "F" as a name.
    QTest::newRow("letter alone") << "C" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestFileSystemObject::getDriveTypeA()
{
    QFETCH(QString, root);
    QFETCH(int, type);
    World world;
    QCOMPARE(::GetDriveTypeA(world.drives, root), type);
}

void TestFileSystemObject::volumeLabel_data()
{
    QTest::addColumn<QString>("letterColon");
    QTest::addColumn<QString>("label");
    QTest::newRow("card") << "D:" << "MY CARD";
    QTest::newRow("disc") << "e:" << "DVD_VIDEO";
    // This call answers with an empty label where a drive is not ready or not there. VolumeName of
    // a drive object fails with "Drive not ready" instead.
    QTest::newRow("empty card reader") << "V:" << "";
    QTest::newRow("no drive") << "Q:" << "";
    QTest::newRow("not a drive") << "C:\\Windows" << "";
}

void TestFileSystemObject::volumeLabel()
{
    QFETCH(QString, letterColon);
    QFETCH(QString, label);
    World world;
    QCOMPARE(::VolumeLabel(world.drives, letterColon), label);
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc file
// included after it is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestFileSystemObject)
#include "tst_filesystemobject.moc"
