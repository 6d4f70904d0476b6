/*
 * Checks how DriveMap turns mounts, block devices and the drives file into drive letters, and how
 * it translates paths in both directions. Nearly all tests lay out a FakeHost, build a map from
 * its sources and compare the answers with expected letters, roots, kinds or paths; the default
 * prefix test works on the environment instead. Table-driven tests take their rows from the slot
 * with the same name plus _data, and path placeholders in the rows are filled in once the
 * temporary folder is known. A map is expected to follow later changes of the mount table, so some
 * tests mount media after building it.
 */
#include "FakeHost.h"

#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"

#include <QtTest>
#include <atomic>
#include <thread>

// Lets DriveKind serve as a column type in the mediumKind table.
Q_DECLARE_METATYPE(DriveKind)

namespace {

// Holds the parts of a DriveEntry that are compared for each drive; the device is checked
// separately, for one letter.
struct Expected {
    QChar letter;
    QString root;
    DriveKind kind;
};

// Puts a drive list into one line, with the kind as its enum number: a removable card on D becomes
// "D=/media/CARD(1)". It serves as failure message and also to compare two lists.
QString describe(const QList<DriveEntry>& drives)
{
    QStringList parts;
    for (const DriveEntry& d : drives)
        parts << QStringLiteral("%1=%2(%3)").arg(d.letter).arg(d.hostRoot).arg(int(d.kind));
    return parts.join(", ");
}

// Returns an empty string when nothing is thrown, so a caller that looks for a message text fails
// in that case too. Exceptions of other types pass through.
QString thrownDescription(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PlatformError& error) {
        return error.description();
    }
    return QString();
}

} // namespace

class TestDriveMap : public QObject {
    Q_OBJECT

private slots:
    void mediaTakeFreeLettersInMountPointOrder();
    void mediumKind_data();
    void mediumKind();
    void mountPointWithBlankAndMountedTwice();
    void drivesFileAddsAndOverrides_data();
    void drivesFileAddsAndOverrides();
    void lettersStayWhileMediaComeAndGo();
    void toHostPath_data();
    void toHostPath();
    void toHostPathFailsWithoutDrive_data();
    void toHostPathFailsWithoutDrive();
    void toWindowsPath_data();
    void toWindowsPath();
    void roundTripKeepsRealNames_data();
    void roundTripKeepsRealNames();
    void windowsDirectoryIsOnC();
    void defaultPrefixFollowsDataHome();
    void copiesSeeTheSameDrives();
    void lookupsFromSeveralThreadsWhileMediaChange();
};

void TestDriveMap::mediaTakeFreeLettersInMountPointOrder()
{
    FakeHost host;
    host.addDisk("sda", false, {"sda1", "sda2"});
    host.addDisk("sdb", true, {"sdb1"});
    host.addDisk("sr0", true, {}, "5");
    // The removable flag is off here, so the Removable kind expected for this card has to come
    // from its type, SD.
    host.addDisk("mmcblk0", false, {"mmcblk0p1"}, "SD");
    // Listed out of order: the letters follow the mount points, not the table.
    host.addMount(host.folder("mnt/share"), "cifs", "//server/share");
    // A partition of a fixed disk gets no letter, even when it is mounted among the removable
    // media.
    host.addMount(host.folder("media/me/DISK"), "ext4", "/dev/sda2");
    host.addMount(host.folder("media/me/SDCARD"), "exfat", "/dev/mmcblk0p1");
    host.addMount(host.folder("media/me/CARD"), "vfat", "/dev/sdb1");
    host.addMount(host.folder("media/me/DISC"), "iso9660", "/dev/sr0");
    host.addMount("/proc", "proc", "proc");

    const DriveMap map(host.sources());
    // Sorted by mount point, the media are CARD, DISC, SDCARD and then mnt/share, which gives D,
    // E, F and G. DISK and /proc are left out and use up no letter.
    const QList<Expected> expected = {
        {'C', host.driveC(), DriveKind::Fixed},
        {'D', host.path() + "/media/me/CARD", DriveKind::Removable},
        {'E', host.path() + "/media/me/DISC", DriveKind::CdRom},
        {'F', host.path() + "/media/me/SDCARD", DriveKind::Removable},
        {'G', host.path() + "/mnt/share", DriveKind::Network},
        {'Z', "/", DriveKind::Fixed},
    };
    const QList<DriveEntry> drives = map.drives();
    // Must come before the loop: a failed comparison leaves the test, so drives[i] cannot run past
    // a shorter list.
    QCOMPARE(drives.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QVERIFY2(drives[i].letter == expected[i].letter && drives[i].hostRoot == expected[i].root
                     && drives[i].kind == expected[i].kind,
                 qPrintable(describe(drives)));
    }
    // A lower-case letter finds the drive as well, and device is the source column of the mount
    // table.
    QCOMPARE(map.drive('d')->device, QStringLiteral("/dev/sdb1"));
    QVERIFY(!map.drive('H'));
}

// The sources refer to the disks that mediumKind sets up. For rows without a letter the kind
// column is only a filler and is not compared.
void TestDriveMap::mediumKind_data()
{
    QTest::addColumn<QString>("fsType");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("hasLetter");
    QTest::addColumn<DriveKind>("kind");

    QTest::newRow("vfat on a removable disk's partition") << "vfat" << "/dev/sdb1" << true << DriveKind::Removable;
    QTest::newRow("exfat on a whole removable disk") << "exfat" << "/dev/sdb" << true << DriveKind::Removable;
    // Together with the next row this shows that the disk's removable flag decides, not the file
    // system: ext4 on a stick gets a letter, vfat on a fixed disk does not.
    QTest::newRow("ext4 on a removable stick") << "ext4" << "/dev/sdb1" << true << DriveKind::Removable;
    QTest::newRow("vfat on a fixed disk") << "vfat" << "/dev/sda1" << false << DriveKind::Unknown;
    QTest::newRow("ext4 on a fixed disk") << "ext4" << "/dev/sda2" << false << DriveKind::Unknown;
    QTest::newRow("SD card in a built-in reader") << "vfat" << "/dev/mmcblk1p1" << true << DriveKind::Removable;
    QTest::newRow("built-in eMMC storage") << "ext4" << "/dev/mmcblk0p2" << false << DriveKind::Unknown;
    // No loop3 disk is set up, so the kind can only follow from the file system. The hfsplus row
    // below is the reverse case, where only the device points to a disc.
    QTest::newRow("iso9660 disc image") << "iso9660" << "/dev/loop3" << true << DriveKind::CdRom;
    QTest::newRow("udf disc") << "udf" << "/dev/sr0" << true << DriveKind::CdRom;
    QTest::newRow("other file system in an optical drive") << "hfsplus" << "/dev/sr0" << true << DriveKind::CdRom;
    QTest::newRow("nfs") << "nfs" << "server:/export" << true << DriveKind::Network;
    QTest::newRow("nfs4") << "nfs4" << "server:/export" << true << DriveKind::Network;
    QTest::newRow("cifs") << "cifs" << "//server/share" << true << DriveKind::Network;
    QTest::newRow("smb3") << "smb3" << "//server/share" << true << DriveKind::Network;
    QTest::newRow("sshfs") << "fuse.sshfs" << "me@server:" << true << DriveKind::Network;
    QTest::newRow("tmpfs") << "tmpfs" << "tmpfs" << false << DriveKind::Unknown;
    // There is no sdq folder and so no removable flag to read; such a device is expected to get no
    // letter.
    QTest::newRow("device unknown to the block folder") << "vfat" << "/dev/sdq1" << false << DriveKind::Unknown;
}

void TestDriveMap::mediumKind()
{
    QFETCH(QString, fsType);
    QFETCH(QString, source);
    QFETCH(bool, hasLetter);
    QFETCH(DriveKind, kind);

    FakeHost host;
    host.addDisk("sda", false, {"sda1", "sda2"});
    host.addDisk("sdb", true, {"sdb1"});
    host.addDisk("sr0", true, {}, "5");
    // Both card devices have the removable flag off and differ only in type: MMC stands for
    // built-in storage without a letter, SD for a card that gets one.
    host.addDisk("mmcblk0", false, {"mmcblk0p1", "mmcblk0p2"}, "MMC");
    host.addDisk("mmcblk1", false, {"mmcblk1p1"}, "SD");
    host.addMount(host.folder("media/medium"), fsType, source);

    // The medium is the only mount besides the host's root, so if it gets a letter at all, it is
    // D, the first free one.
    const auto drive = DriveMap(host.sources()).drive('D');
    QCOMPARE(drive.has_value(), hasLetter);
    // Without a letter the optional is empty and must not be dereferenced.
    if (hasLetter) {
        QCOMPARE(drive->kind, kind);
        QCOMPARE(drive->hostRoot, host.path() + "/media/medium");
    }
}

void TestDriveMap::mountPointWithBlankAndMountedTwice()
{
    FakeHost host;
    host.addDisk("sdb", true, {"sdb1"});
    // The mount table writes the blank as an octal escape, while the folder on disk has a real
    // blank, so the map has to decode the name.
    host.addMount(host.folder("media/me/MY CARD"), "vfat", "/dev/sdb1", "8:17");
    // The shared device id 8:17 marks both mounts as one file system. Without it addMount would
    // make up a different id for each, and the second mount would count as a drive of its own.
    host.addMount(host.folder("mnt/again"), "vfat", "/dev/sdb1", "8:17");

    const DriveMap map(host.sources());
    QCOMPARE(map.drive('D')->hostRoot, host.path() + "/media/me/MY CARD");
    QVERIFY2(!map.drive('E'), "one file system mounted twice is one drive");
}

void TestDriveMap::drivesFileAddsAndOverrides_data()
{
    QTest::addColumn<QByteArray>("drivesFile");
    QTest::addColumn<QString>("letters"); // letter=root(kind) for D to Y; <host> is the fake host

    QTest::newRow("no file") << QByteArray() << "D=<host>/media/CARD(removable)";
    // The line names the folder of a mounted medium, so the medium moves to K instead of appearing
    // on D as well. The line gives no type; removable comes from the mount.
    QTest::newRow("medium moved to another letter keeps its kind")
        << QByteArray("K=<host>/media/CARD\n") << "K=<host>/media/CARD(removable)";
    // Letters from the file are handed out first: D is taken by the data folder, so the card gets
    // the next free one, E.
    QTest::newRow("letter taken by the file pushes the medium on")
        << QByteArray("D=<host>/data fixed\n") << "D=<host>/data(fixed), E=<host>/media/CARD(removable)";
    // The result is in letter order, not in the order of the lines: N comes before R although R is
    // written first.
    QTest::newRow("each type word, any case, colon and blanks")
        << QByteArray("# my drives\n\n; old\nR=<host>/ram  RAM\nn: = <host>/net Network\nO=<host>/disc cdrom\n"
                      "U=<host>/odd unknown\nX=<host>/card removable\n")
        << "D=<host>/media/CARD(removable), N=<host>/net(network), O=<host>/disc(cdrom), "
           "R=<host>/ram(ram), U=<host>/odd(unknown), X=<host>/card(removable)";
    // The last word counts as a type only when it is a type word. Here "music" belongs to the
    // folder and the kind falls back to fixed; in the next row "ram" is split off.
    QTest::newRow("folder with blanks and no type") << QByteArray("M=<host>/my music\n")
                                                     << "D=<host>/media/CARD(removable), M=<host>/my music(fixed)";
    QTest::newRow("folder with blanks and a type") << QByteArray("M=<host>/my music ram\n")
                                                    << "D=<host>/media/CARD(removable), M=<host>/my music(ram)";
    // Relative means below the prefix itself, beside drive_c and not inside it.
    QTest::newRow("relative folder is in the prefix") << QByteArray("P=extra\n")
                                                      << "D=<host>/media/CARD(removable), P=<host>/prefix/extra(fixed)";
    // Skipped are the line without an equals sign, the one with a digit as its letter and the one
    // with no folder. E is first set to one, then replaced by two.
    QTest::newRow("later line wins, bad lines skipped")
        << QByteArray("E=<host>/one\nnonsense\n1=<host>/x\nE=\nE=<host>/two network\n")
        << "D=<host>/media/CARD(removable), E=<host>/two(network)";
}

void TestDriveMap::drivesFileAddsAndOverrides()
{
    QFETCH(QByteArray, drivesFile);
    QFETCH(QString, letters);

    FakeHost host;
    host.addDisk("sdb", true, {"sdb1"});
    host.addMount(host.folder("media/CARD"), "vfat", "/dev/sdb1");
    // The rows cannot know the temporary folder, so the placeholder is replaced here, and in the
    // same way in the expected text below.
    host.writeDrivesFile(drivesFile.replace("<host>", host.path().toUtf8()));

    // Indexed by the number of the kind, so the order must match the values of DriveKind. A new or
    // moved enum value needs the same change here.
    static const QStringList kindNames = {"unknown", "removable", "fixed", "network", "cdrom", "ram"};
    QStringList actual;
    for (const DriveEntry& drive : DriveMap(host.sources()).drives()) {
        // C and Z are in each of these maps whatever the file says, so the rows list only the
        // letters between them.
        if (drive.letter != 'C' && drive.letter != 'Z')
            actual << QStringLiteral("%1=%2(%3)").arg(drive.letter).arg(drive.hostRoot, kindNames[int(drive.kind)]);
    }
    QCOMPARE(actual.join(", "), QString(letters).replace("<host>", host.path()));
}

void TestDriveMap::lettersStayWhileMediaComeAndGo()
{
    FakeHost host;
    host.addDisk("sdb", true, {"sdb1"});
    host.addDisk("sdc", true, {"sdc1"});
    const QString later = host.folder("media/me/ZCARD");
    const QString earlier = host.folder("media/me/ACARD");

    // Built while no medium is mounted; the same map has to notice each change that follows.
    const DriveMap map(host.sources());
    QVERIFY(!map.drive('D'));

    // A card put in after start-up is seen without building a new map.
    host.addMount(later, "vfat", "/dev/sdb1");
    QCOMPARE(map.drive('D')->hostRoot, later);

    // One that sorts first does not take the letter of the one already there.
    host.addMount(earlier, "vfat", "/dev/sdc1");
    QCOMPARE(map.drive('D')->hostRoot, later);
    QCOMPARE(map.drive('E')->hostRoot, earlier);

    host.removeMount(later);
    // The freed letter stays empty: the card on E does not move down to D.
    QVERIFY(!map.drive('D'));
    QCOMPARE(map.drive('E')->hostRoot, earlier);

    // A fresh map starts over in mount point order.
    host.addMount(later, "vfat", "/dev/sdb1");
    const DriveMap fresh(host.sources());
    QCOMPARE(fresh.drive('D')->hostRoot, earlier);
    QCOMPARE(fresh.drive('E')->hostRoot, later);
}

void TestDriveMap::toHostPath_data()
{
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("hostPath"); // <c> is drive_c, <card> the card on D:

    QTest::newRow("exact names") << "C:\\Program Files\\Vidmora\\Pocket.prx" << "<c>/Program Files/Vidmora/Pocket.prx";
    QTest::newRow("other letter case") << "c:\\PROGRAM FILES\\vidmora\\POCKET.PRX" << "<c>/Program Files/Vidmora/Pocket.prx";
    // Folders that exist take their spelling from the disk. From the first name that is missing,
    // here New Folder, the rest stays as the caller wrote it.
    QTest::newRow("missing tail kept as given")
        << "C:\\program files\\VIDMORA\\New Folder\\Out.wmv" << "<c>/Program Files/Vidmora/New Folder/Out.wmv";
    QTest::newRow("forward slashes and trailing separator") << "C:/Program Files/Vidmora/" << "<c>/Program Files/Vidmora";
    // The single dot drops out and the two double dots undo Vidmora and Program Files, which
    // leaves windows below the root of C. That then matches the real folder Windows.
    QTest::newRow("dots folded") << "C:\\Program Files\\.\\Vidmora\\..\\..\\windows" << "<c>/Windows";
    QTest::newRow("above the root stays at the root") << "C:\\..\\..\\Windows" << "<c>/Windows";
    QTest::newRow("drive alone") << "C:" << "<c>";
    QTest::newRow("drive root") << "c:\\" << "<c>";
    QTest::newRow("host root") << "Z:\\" << "/";
    // Z is the real root of the machine, so this row counts on a /tmp folder there.
    QTest::newRow("host folder") << "z:\\TMP" << "/tmp";
    QTest::newRow("medium") << "D:\\clips\\A B.VOB" << "<card>/Clips/a b.vob";
    QTest::newRow("exact name wins over a case variant") << "D:\\clips\\dup.dat" << "<card>/Clips/dup.dat";
    // None of the three variants on the card is spelled exactly so. The expected DUP.dat is the
    // one that sorts first by character code, which keeps the answer independent of the order in
    // which the folder is listed.
    QTest::newRow("case variants resolve the same way every time") << "D:\\clips\\DUP.DAT" << "<card>/Clips/DUP.dat";
}

void TestDriveMap::toHostPath()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, hostPath);

    FakeHost host;
    host.writeFile(host.driveC() + "/Program Files/Vidmora/Pocket.prx", "x");
    host.folder("prefix/drive_c/Windows");
    host.addDisk("sdb", true, {"sdb1"});
    const QString card = host.folder("media/CARD");
    host.writeFile(card + "/Clips/a b.vob", "x");
    // These three names can only exist side by side on a case-sensitive file system, so the
    // temporary folder has to be on one.
    host.writeFile(card + "/Clips/dup.dat", "x");
    host.writeFile(card + "/Clips/DUP.dat", "x");
    host.writeFile(card + "/Clips/Dup.DAT", "x");
    host.addMount(card, "vfat", "/dev/sdb1");

    const DriveMap map(host.sources());
    QCOMPARE(map.toHostPath(windowsPath), QString(hostPath).replace("<c>", host.driveC()).replace("<card>", card));
}

void TestDriveMap::toHostPathFailsWithoutDrive_data()
{
    QTest::addColumn<QString>("windowsPath");
    // No media are set up for these rows, so only C and Z exist and Q has no drive.
    QTest::newRow("letter without a drive") << "Q:\\Video\\clip.vob";
    QTest::newRow("relative path") << "Video\\clip.vob";
    QTest::newRow("share") << "\\\\server\\share\\clip.vob";
    QTest::newRow("empty") << "";
}

void TestDriveMap::toHostPathFailsWithoutDrive()
{
    QFETCH(QString, windowsPath);
    FakeHost host;
    const DriveMap map(host.sources());
    const QString description = thrownDescription([&] { map.toHostPath(windowsPath); });
    // The fixed words in front matter for the empty path: if nothing were thrown, the description
    // would be empty and would not start with them.
    QVERIFY2(description.startsWith("Path not found: " + windowsPath), qPrintable(description));
}

void TestDriveMap::toWindowsPath_data()
{
    QTest::addColumn<QString>("hostPath"); // <c> drive_c, <host> the fake host, <card> the card on D:
    QTest::addColumn<QString>("windowsPath");

    QTest::newRow("Windows folder") << "<c>/Windows" << "C:\\Windows";
    QTest::newRow("drive_c itself") << "<c>" << "C:\\";
    // The test creates no Program Files folder, so the answer cannot depend on the path being
    // there: x and the double dot cancel out, and the closing slash goes.
    QTest::newRow("trailing slash and dots") << "<c>/Program Files/./x/../" << "C:\\Program Files";
    QTest::newRow("host folder") << "/usr/bin" << "Z:\\usr\\bin";
    QTest::newRow("host root") << "/" << "Z:\\";
    // The prefix itself lies outside drive_c, so its other files can only be reached through Z.
    // The slashes in the expected text become backslashes in expand.
    QTest::newRow("prefix beside drive_c") << "<host>/prefix/drives" << "Z:<host>/prefix/drives";
    // The path begins with the same characters as the root of C but is a different folder. A root
    // may only match up to the end of a whole name.
    QTest::newRow("folder whose name starts like drive_c") << "<c>2/x" << "Z:<c>2/x";
    QTest::newRow("medium") << "<card>/Clips/a b.wmv" << "D:\\Clips\\a b.wmv";
    QTest::newRow("medium root") << "<card>" << "D:\\";
    // Both D, the card, and K, its Inner folder, contain this file. The deeper root gives the
    // shorter path K:\x instead of D:\Inner\x.
    QTest::newRow("drive inside a medium, most specific wins") << "<card>/Inner/x" << "K:\\x";
}

void TestDriveMap::toWindowsPath()
{
    QFETCH(QString, hostPath);
    QFETCH(QString, windowsPath);

    FakeHost host;
    host.addDisk("sdb", true, {"sdb1"});
    const QString card = host.folder("media/CARD");
    host.addMount(card, "vfat", "/dev/sdb1");
    // Puts K inside the card, which the row about the most specific drive needs.
    host.writeDrivesFile(("K=" + card + "/Inner\n").toUtf8());

    const auto expand = [&](QString text, bool windows) {
        text.replace("<c>", host.driveC()).replace("<card>", card).replace("<host>", host.path());
        return windows ? text.replace('/', '\\') : text; // "Z:/tmp/x" -> "Z:\tmp\x"
    };
    const DriveMap map(host.sources());
    QCOMPARE(map.toWindowsPath(expand(hostPath, false)), expand(windowsPath, true));
}

// The second column is the path after going to the host and back: the drive letter comes back in
// upper case and names that exist in their real spelling.
void TestDriveMap::roundTripKeepsRealNames_data()
{
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("backAgain");

    QTest::newRow("exact") << "C:\\Program Files\\Vidmora\\Vidmora.ini" << "C:\\Program Files\\Vidmora\\Vidmora.ini";
    QTest::newRow("other case") << "C:\\PROGRAM FILES\\VIDMORA\\vidmora.INI" << "C:\\Program Files\\Vidmora\\Vidmora.ini";
    // Only Program Files exists here, so it alone is corrected; New and Out.wmv come back as they
    // were given.
    QTest::newRow("not there yet") << "c:\\program files\\New\\Out.wmv" << "C:\\Program Files\\New\\Out.wmv";
    QTest::newRow("card") << "d:\\" << "D:\\";
    QTest::newRow("card file") << "D:\\MOVIE.WMV" << "D:\\movie.wmv";
    // Relies on the real host having a /usr folder.
    QTest::newRow("host") << "Z:\\USR" << "Z:\\usr";
}

void TestDriveMap::roundTripKeepsRealNames()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, backAgain);

    FakeHost host;
    host.writeFile(host.driveC() + "/Program Files/Vidmora/Vidmora.ini", "x");
    host.addDisk("sdb", true, {"sdb1"});
    const QString card = host.folder("media/CARD");
    host.writeFile(card + "/movie.wmv", "x");
    host.addMount(card, "vfat", "/dev/sdb1");

    const DriveMap map(host.sources());
    QCOMPARE(map.toWindowsPath(map.toHostPath(windowsPath)), backAgain);
}

void TestDriveMap::windowsDirectoryIsOnC()
{
    FakeHost host;
    // Lower case on purpose: the map is to report C:\Windows whatever the spelling on disk, and
    // toHostPath still has to find the real folder.
    host.folder("prefix/drive_c/windows");
    const DriveMap map(host.sources());
    QCOMPARE(map.windowsDirectory(), QStringLiteral("C:\\Windows"));
    QCOMPARE(map.toHostPath(map.windowsDirectory()), host.driveC() + "/windows");
}

void TestDriveMap::defaultPrefixFollowsDataHome()
{
    // The variable belongs to the whole process, so it is put back at the end. Whether it was set
    // is kept apart from its value, since an unset variable and an empty one both read as empty.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");

    // The closing slash must not lead to a double slash in the result.
    qputenv("XDG_DATA_HOME", "/srv/data/");
    QCOMPARE(DriveMap::defaultPrefix(), QStringLiteral("/srv/data/mora"));
    // A relative value is ignored, as the XDG base directory rules ask, and gives the same folder
    // as an unset variable.
    qputenv("XDG_DATA_HOME", "relative/data");
    QCOMPARE(DriveMap::defaultPrefix(), QDir::homePath() + "/.local/share/mora");
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(DriveMap::defaultPrefix(), QDir::homePath() + "/.local/share/mora");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    // Covers the whole way from the environment to a drive: fromHost has to take the default
    // prefix. The test itself makes no drive_c there.
    QCOMPARE(DriveMap::fromHost().drive('C')->hostRoot, dataHome.path() + "/mora/drive_c");
    qunsetenv("XDG_DATA_HOME");

    if (wasSet)
        qputenv("XDG_DATA_HOME", saved);
}

void TestDriveMap::copiesSeeTheSameDrives()
{
    FakeHost host;
    host.addDisk("sdb", true, {"sdb1"});
    host.addMount(host.folder("media/CARD"), "vfat", "/dev/sdb1");
    const DriveMap original(host.sources());
    QVERIFY(original.drive('D'));
    const DriveMap copy = original;
    QCOMPARE(copy.prefix(), host.prefix());
    // Compares letters, roots and kinds as one text each, so a difference shows both lists.
    QCOMPARE(describe(copy.drives()), describe(original.drives()));
}

void TestDriveMap::lookupsFromSeveralThreadsWhileMediaChange()
{
    FakeHost host;
    host.addDisk("sdb", true, {"sdb1"});
    const QString card = host.folder("media/CARD");
    const DriveMap map(host.sources());

    // The threads only count wrong answers; the one check is made on the main thread after both
    // have ended.
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // Both threads ask the same map while the main thread rewrites the mount table, so look-ups
    // overlap each other and the changes.
    const auto lookUp = [&] {
        while (!stop) {
            const auto c = map.drive('C');
            const QString cardPath = map.toWindowsPath(card);
            if (!c || c->hostRoot != host.driveC() || (cardPath != "D:\\" && !cardPath.startsWith("Z:\\")))
                ++wrong;
        }
    };
    std::thread first(lookUp);
    std::thread second(lookUp);
    // No check may stand between starting the threads and joining them: leaving the test early
    // would destroy running threads, which ends the program.
    for (int i = 0; i < 50; ++i) {
        host.addMount(card, "vfat", "/dev/sdb1");
        host.removeMount(card);
    }
    // Must be set before the joins, as the look-up loops end on nothing else.
    stop = true;
    first.join();
    second.join();
    QCOMPARE(wrong.load(), 0);
}

QTEST_GUILESS_MAIN(TestDriveMap)
#include "tst_drivemap.moc"
