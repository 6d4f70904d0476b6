// A system package's shared installation and the user's prefix laid out from it: links to
// the installed files, the first-start settings copied once, nothing the user has replaced.
#include "platform/PlatformError.h"
#include "platform/host/SharedInstallation.h"

#include <QtTest>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Opening follows a symbolic link, so a write to a linked place changes the link's target. A
    // failed check returns from this helper only: the failure is recorded, but the calling test
    // runs on.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// A file that cannot be opened gives a marker text, so comparing it with expected content fails
// visibly and is not mistaken for an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The line ends are CR LF and the text ends with the FirstRun section set to 1, which the fresh
// prefix test looks for at the end of the copy.
const QByteArray kShippedSettings = "[profile]\r\n\r\n\r\n[recalc]\r\n0\r\n\r\n[pass]\r\n2\r\n\r\n[FirstRun]\r\n1\r\n";

} // namespace

class TestSharedInstallation : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run and is removed with the test object. Tests stay apart only
    // because init gives each its own subfolder.
    QTemporaryDir m_temporary;
    QString m_root;
    QString m_prefix;
    QString m_programs;
    QString m_encoder;

    // A shared installation as the package lays it out.
    void makeInstallation()
    {
        // Each file holds its own name, as in "installed encoder/WMProEdt", so no two have the
        // same content. The names with a slash also create the encoder and browser folders.
        for (const char* name : {"Vidmora", "Sonmora", "Rizuru ROR High CBR.prx", "Rizoze VOZ Low VBR.prx",
                                 "encoder/WMEncEng.dll", "encoder/WMProEdt", "browser/IEXPLORE.EXE"})
            writeFile(m_root + '/' + name, QByteArray("installed ") + name);
        writeFile(m_root + "/profile.txt", kShippedSettings);
        // The replacement works on a copy, because it changes the array in place and the constant
        // must keep its [profile] heading.
        writeFile(m_root + "/profile2.txt", QByteArray(kShippedSettings).replace("[profile]", "[profile2]"));
    }

    // Also works for a link whose target is missing, since neither check needs the target to
    // exist. The target is reported as an absolute path even where the link is stored as a
    // relative one, so callers pass the absolute path.
    void verifyLink(const QString& place, const QString& target)
    {
        const QFileInfo info(place);
        QVERIFY2(info.isSymLink(), qPrintable(place + " is not a link"));
        QCOMPARE(info.symLinkTarget(), target);
    }

private slots:
    void init()
    {
        QVERIFY(m_temporary.isValid());
        // The function name and the row's tag make the path unique, so no row finds a prefix laid
        // out by an earlier one. Without a data row the tag adds nothing.
        const QString base = m_temporary.path() + '/' + QTest::currentTestFunction() + QTest::currentDataTag();
        m_root = base + "/usr/lib/vidmora";
        m_prefix = base + "/home/.local/share/mora";
        m_programs = sharedinstall::programFolder(m_prefix);
        m_encoder = sharedinstall::encoderFolder(m_prefix);
        makeInstallation();
    }

    void aFreshPrefixLinksEveryInstalledFileAndCopiesTheSettings()
    {
        sharedinstall::layOutPrefix(m_root, m_prefix);

        for (const char* name : {"Vidmora", "Sonmora", "Rizuru ROR High CBR.prx", "Rizoze VOZ Low VBR.prx"})
            verifyLink(m_programs + '/' + name, m_root + '/' + name);
        verifyLink(m_encoder + "/WMEncEng.dll", m_root + "/encoder/WMEncEng.dll");
        verifyLink(m_encoder + "/WMProEdt", m_root + "/encoder/WMProEdt");
        verifyLink(m_prefix + "/drive_c/Program Files/Internet Explorer/IEXPLORE.EXE", m_root + "/browser/IEXPLORE.EXE");
        QVERIFY(QFileInfo(m_prefix + "/drive_c/Windows").isDir());
        QVERIFY(QFileInfo(m_encoder + "/Profiles").isDir());
        // The settings are the user's to change: plain files holding the first-start marking.
        for (const char* settings : {"profile.txt", "profile2.txt"}) {
            const QFileInfo copy(m_programs + '/' + settings);
            QVERIFY2(copy.isFile() && !copy.isSymLink(), settings);
            QCOMPARE(readFile(copy.filePath()), readFile(m_root + '/' + settings));
        }
        QVERIFY(readFile(m_programs + "/profile.txt").endsWith("[FirstRun]\r\n1\r\n"));
        // No temporary file is left beside what was made.
        const QStringList left = QDir(m_programs).entryList(QDir::Files | QDir::System | QDir::Hidden);
        // The listing asks for hidden entries, to see names that begin with a dot, and for system
        // entries, to see links that point to nothing. The filter matches the text anywhere in a
        // name.
        QCOMPARE(left.filter(".mora-"), QStringList());
    }

    // What the user changed, and what another set-up put there, stays as it is.
    void placesTakenAlreadyAreLeftAlone_data()
    {
        // The place is given below drive_c; the kind says whether a plain file or a symbolic link
        // takes it before the first layout.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("kind");
        QTest::newRow("settings the user saved") << "Program Files/Vidmora/profile.txt" << "file";
        QTest::newRow("settings of the other program") << "Program Files/Vidmora/profile2.txt" << "file";
        QTest::newRow("a program installed from source") << "Program Files/Vidmora/Vidmora" << "file";
        QTest::newRow("a shipped profile the user replaced") << "Program Files/Vidmora/Rizuru ROR High CBR.prx" << "file";
        QTest::newRow("an engine linked elsewhere") << "Program Files/Windows Media Components/Encoder/WMEncEng.dll" << "link";
        QTest::newRow("settings linked by the user") << "Program Files/Vidmora/profile.txt" << "link";
    }

    void placesTakenAlreadyAreLeftAlone()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        const QString path = m_prefix + "/drive_c/" + place;
        const QString elsewhere = m_temporary.path() + "/elsewhere-" + QTest::currentDataTag();
        // The link rows need this file to exist: a link to a missing file under a name the
        // installation has is a different case, in which the layout points the link at the
        // installation.
        writeFile(elsewhere, "the user's own");
        if (kind == "file") {
            writeFile(path, "the user's own");
        } else {
            // Creating a link does not create its folder, and the prefix is still empty here.
            QDir().mkpath(QFileInfo(path).path());
            QVERIFY(QFile::link(elsewhere, path));
        }
        const QFileInfo before(path);

        sharedinstall::layOutPrefix(m_root, m_prefix);
        // The second call stands for a later start, which must respect the taken place just as the
        // first one does.
        sharedinstall::layOutPrefix(m_root, m_prefix);

        QCOMPARE(QFileInfo(path).isSymLink(), before.isSymLink());
        if (before.isSymLink())
            QCOMPARE(QFileInfo(path).symLinkTarget(), elsewhere);
        // Reading follows a link, so for the link rows this also shows that nothing was written
        // through it into the user's file.
        QCOMPARE(readFile(path), QByteArray("the user's own"));
    }

    // The next start after a package upgrade: new files are linked, a link to a file the
    // package no longer has at that place is pointed at the installation again, and the
    // user's data (own profiles, drives file, settings) stays.
    void aLaterStartAddsWhatTheInstallationGainedAndKeepsTheUsersData()
    {
        sharedinstall::layOutPrefix(m_root, m_prefix);
        // The settings are a plain copy, so this write stays in the prefix and does not reach the
        // installation's file.
        writeFile(m_programs + "/profile.txt", "[profile]\r\nRizuru ROR High CBR\r\n");
        writeFile(m_encoder + "/Profiles/Mine.prx", "mine");
        writeFile(m_prefix + "/drives", "E=/media/me/CARD removable\n");
        // Only the folder of this path is made, never the file, so the link below points to
        // nothing. It is still replaced although it leads outside the installation, because the
        // installation has a file named Sonmora for that place.
        const QString movedAway = m_temporary.path() + "/gone/Sonmora";
        // This removes the link itself, not the installed file; a new link cannot be made while
        // the name is taken.
        QVERIFY(QFile::remove(m_programs + "/Sonmora"));
        QDir().mkpath(QFileInfo(movedAway).path());
        QVERIFY(QFile::link(movedAway, m_programs + "/Sonmora"));
        writeFile(m_root + "/Rizuru ROR Tiny CBR.prx", "new in this version");

        sharedinstall::layOutPrefix(m_root, m_prefix);

        verifyLink(m_programs + "/Rizuru ROR Tiny CBR.prx", m_root + "/Rizuru ROR Tiny CBR.prx");
        verifyLink(m_programs + "/Sonmora", m_root + "/Sonmora");
        QCOMPARE(readFile(m_programs + "/profile.txt"), QByteArray("[profile]\r\nRizuru ROR High CBR\r\n"));
        QCOMPARE(readFile(m_encoder + "/Profiles/Mine.prx"), QByteArray("mine"));
        QCOMPARE(readFile(m_prefix + "/drives"), QByteArray("E=/media/me/CARD removable\n"));
        // An upgraded program reaches the prefix through its link without another start.
        writeFile(m_root + "/Vidmora", "upgraded");
        // The link holds a path and no content, so the read finds whatever the installation has
        // there now.
        QCOMPARE(readFile(m_programs + "/Vidmora"), QByteArray("upgraded"));
    }

    // A later start after a downgrade or an upgrade that took files away: the links of the
    // prefix into the installation that point to nothing go; any other link stays.
    void linksIntoTheInstallationToWhatWentAwayAreRemoved_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("target");   // below <root> or <elsewhere>
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("stays");
        QTest::newRow("a shipped profile taken away") << "Program Files/Vidmora/Rizuru ROR Tiny CBR.prx"
                                                      << "<root>/Rizuru ROR Tiny CBR.prx" << false << false;
        QTest::newRow("an engine file taken away") << "Program Files/Windows Media Components/Encoder/WMVCore.dll"
                                                   << "<root>/encoder/WMVCore.dll" << false << false;
        QTest::newRow("a launcher file taken away") << "Program Files/Internet Explorer/iexplore.ini"
                                                    << "<root>/browser/iexplore.ini" << false << false;
        // Here the whole help folder is missing, not just the file in it.
        QTest::newRow("a folder taken away") << "Program Files/Vidmora/Help" << "<root>/help/index.html" << false << false;
        // Vidmora is a plain file in the installation, so looking up a path below it fails
        // differently from looking up a missing name.
        QTest::newRow("a file below what is now a file") << "Program Files/Vidmora/Old.dll"
                                                         << "<root>/Vidmora/Old.dll" << false << false;
        QTest::newRow("a relative link taken away") << "Program Files/Vidmora/Old.prx" << "<root>/Old.prx" << true << false;
        // The layout makes no link named Editor itself, yet this one stays because its target
        // exists.
        QTest::newRow("a link into the installation to a file it has")
            << "Program Files/Vidmora/Editor" << "<root>/encoder/WMProEdt" << false << true;
        // Unlike the Sonmora link of the test above, this name belongs to no installed file, so a
        // dead link outside the installation is left to the user.
        QTest::newRow("the user's link to nothing elsewhere") << "Program Files/Vidmora/Notes.txt"
                                                              << "<elsewhere>/Notes.txt" << false << true;
        QTest::newRow("the user's relative link to nothing") << "Program Files/Windows Media Components/Encoder/Mine.prx"
                                                             << "<elsewhere>/Mine.prx" << true << true;
        // The target starts with the same characters as the installation's path,
        // .../vidmora-0.9/Older against .../vidmora, but lies in a neighbouring folder. Comparing
        // the bare text without the separator would wrongly count it as inside.
        QTest::newRow("a link beside the installation named like it")
            << "Program Files/Vidmora/Older" << "<root>-0.9/Older" << false << true;
    }

    void linksIntoTheInstallationToWhatWentAwayAreRemoved()
    {
        QFETCH(QString, place);
        QFETCH(QString, target);
        QFETCH(bool, relative);
        QFETCH(bool, stays);
        // The first layout makes the folders the link is put in. The rows use names it does not
        // create, since making a link fails on a taken name.
        sharedinstall::layOutPrefix(m_root, m_prefix);
        const QString path = m_prefix + "/drive_c/" + place;
        QString absolute = target;
        absolute.replace("<root>", m_root).replace("<elsewhere>", m_temporary.path() + "/elsewhere");
        // For the Old.prx row the stored text climbs seven folders, from Vidmora up past home, and
        // becomes ../../../../../../../usr/lib/vidmora/Old.prx. The layout has to resolve it from
        // the link's own folder to see that it leads into the installation.
        const QString written = relative ? QDir(QFileInfo(path).path()).relativeFilePath(absolute) : absolute;
        QVERIFY(QFile::link(written, path));
        QVERIFY2(QFileInfo(path).isSymLink(), qPrintable(path));

        sharedinstall::layOutPrefix(m_root, m_prefix);

        if (stays) {
            verifyLink(path, absolute);
        } else {
            // Both checks are needed: the existence check follows links and is false for a dead
            // link that is still there.
            QVERIFY2(!QFileInfo(path).isSymLink() && !QFileInfo::exists(path), qPrintable(path + " is still there"));
        }
        // The rest of the layout is as it was.
        verifyLink(m_programs + "/Vidmora", m_root + "/Vidmora");
        verifyLink(m_encoder + "/WMEncEng.dll", m_root + "/encoder/WMEncEng.dll");
        verifyLink(m_prefix + "/drive_c/Program Files/Internet Explorer/IEXPLORE.EXE", m_root + "/browser/IEXPLORE.EXE");
        QCOMPARE(readFile(m_programs + "/profile.txt"), kShippedSettings);
    }

    void aPrefixThatCannotBeMadeIsReportedByName()
    {
        // No folder can be made below a plain file, whatever rights the user running the test has.
        writeFile(m_temporary.path() + "/a-file", "not a folder");
        const QString prefix = m_temporary.path() + "/a-file/mora";
        try {
            sharedinstall::layOutPrefix(m_root, prefix);
            QFAIL("a prefix under a plain file was laid out");
        } catch (const PlatformError& error) {
            // The error has to name the folder that could not be made, not just the prefix.
            QVERIFY2(error.description().contains(prefix + "/drive_c/Windows"), qPrintable(error.description()));
        }
    }

    void programFoldersOfTheInstallationAreKnownAndOthersAreNot_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("shared");
        QTest::newRow("the programs") << "usr/lib/vidmora" << true;
        QTest::newRow("the profile editor") << "usr/lib/vidmora/encoder" << true;
        QTest::newRow("the browser launcher") << "usr/lib/vidmora/browser" << true;
        QTest::newRow("a prefix's program folder") << "home/.local/share/mora/drive_c/Program Files/Vidmora" << false;
        QTest::newRow("a prefix's encoder folder") << "home/.local/share/mora/drive_c/Program Files/Windows Media Components/Encoder" << false;
        QTest::newRow("a folder that does not exist") << "usr/lib/nothing" << false;
    }

    void programFoldersOfTheInstallationAreKnownAndOthersAreNot()
    {
        QFETCH(QString, folder);
        QFETCH(bool, shared);
        // With the prefix laid out, its two folders exist, so their rows are refused for being
        // outside the installation and not for being missing.
        sharedinstall::layOutPrefix(m_root, m_prefix);
        // Three steps up from usr/lib/vidmora lead back to the test's base folder. The canonical
        // form resolves links in the temporary path itself, and the result below is compared in
        // that form too.
        const QString base = QFileInfo(m_root + "/../../..").canonicalFilePath();
        // The encoder and browser rows must also give the top of the installation, not the
        // subfolder asked about.
        const auto root = sharedinstall::rootOf(base + '/' + folder);
        QCOMPARE(root.has_value(), shared);
        if (shared)
            QCOMPARE(*root, QFileInfo(m_root).canonicalFilePath());
    }
};

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestSharedInstallation)
#include "tst_sharedinstallation.moc"
