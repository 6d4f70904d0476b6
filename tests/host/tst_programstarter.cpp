/*
 * Checks that programs named by Windows paths are found on the fake host and started with their
 * argument intact. A probe program is installed under the wanted name, HostProgramStarter starts
 * it through a DriveMap, and the probe leaves a record of its arguments in its own folder for the
 * test to read. The failing cases lay out files that cannot be run and compare the error text.
 */
#include "FakeHost.h"

#include "platform/PlatformError.h"
#include "platform/host/DriveMap.h"
#include "platform/host/ProgramStarter.h"

#include <QtTest>

namespace {

// Puts the probe program into the fake host's drive_c under the given name.
QString installProbe(const FakeHost& host, const QString& relativePath)
{
    const QString target = host.driveC() + '/' + relativePath;
    // QFile::copy does not create folders, so the path down to the program has to exist first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(QStringLiteral(START_PROBE_PATH), target);
    // The execute rights are set explicitly, as the starter refuses a file that is not executable.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                      | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::ExeOther);
    return target;
}

} // namespace

class TestProgramStarter : public QObject {
    Q_OBJECT

private slots:
    void startsProgramWithOneArgument_data();
    void startsProgramWithOneArgument();
    void failsWhenProgramCannotBeStarted_data();
    void failsWhenProgramCannotBeStarted();
};

void TestProgramStarter::startsProgramWithOneArgument_data()
{
    QTest::addColumn<QString>("installedAs");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("recorded");

    // The record begins with the number of arguments. An empty argument string must lead to "0",
    // that is, to no argument at all and not to one that is empty.
    QTest::newRow("X.exe falls back to the host program X, no argument")
        << "Program Files/Windows Media Components/Encoder/WMProEdt" << "C:\\Program Files\\Windows Media Components\\Encoder\\WMProEdt.exe"
        << "" << QStringList{"0"};
    // Blanks, semicolon, backquotes and the redirection sign must arrive unchanged within one
    // argument. Were the command line passed through a shell or split at blanks, the count or the
    // text would differ.
    QTest::newRow("program named .exe, address with blanks and shell signs")
        << "Program Files/Internet Explorer/IEXPLORE.EXE" << "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE"
        << "http://example.org/a b?x=1&y=2;echo $HOME `id` > out" << QStringList{"1", "http://example.org/a b?x=1&y=2;echo $HOME `id` > out"};
    // Both rules are needed at once: the folders and name differ in case, and SONMORA.EXE has to
    // lead to a host program without the ending.
    QTest::newRow("names in another case")
        << "Program Files/Vidmora/Sonmora" << "c:\\PROGRAM FILES\\vidmora\\SONMORA.EXE"
        << "C:\\My Videos\\\"clip\".vob" << QStringList{"1", "C:\\My Videos\\\"clip\".vob"};
}

void TestProgramStarter::startsProgramWithOneArgument()
{
    QFETCH(QString, installedAs);
    QFETCH(QString, program);
    QFETCH(QString, argument);
    QFETCH(QStringList, recorded);

    FakeHost host;
    const QString installed = installProbe(host, installedAs);
    const DriveMap drives(host.sources());
    HostProgramStarter starter(drives);

    starter.StartProgram(program, argument);

    // The program runs in its own folder and leaves its record there.
    const QString record = QFileInfo(installed).absolutePath() + "/started.txt";
    // The program runs on its own after StartProgram returns, so the test waits for the record, up
    // to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The record ends with a line end, so splitting leaves an empty last piece: "0" and a line end
    // give "0" and "", of which only "0" is kept.
    lines.removeLast();
    QCOMPARE(lines, recorded);
}

void TestProgramStarter::failsWhenProgramCannotBeStarted_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing") << "C:\\Tools\\none.exe" << "File not found: C:\\Tools\\none.exe";
    QTest::newRow("missing without .exe") << "C:\\Tools\\none" << "File not found: C:\\Tools\\none";
    // An unknown drive gives "File not found" here too, without the note about the drive.
    QTest::newRow("no such drive") << "Q:\\Tools\\probe.exe" << "File not found: Q:\\Tools\\probe.exe";
    QTest::newRow("relative") << "probe.exe" << "File not found: probe.exe";
    QTest::newRow("a folder") << "C:\\Tools" << "File not found: C:\\Tools";
    QTest::newRow("not executable")
        << "C:\\Tools\\readme.exe" << "Permission denied: C:\\Tools\\readme.exe is not a program that can be started";
    // This file has the execute right, so it passes the check that stops readme.exe and fails only
    // when the system tries to run it.
    QTest::newRow("executable that does not run") << "C:\\Tools\\broken.exe" << "Cannot start program: C:\\Tools\\broken.exe";
}

void TestProgramStarter::failsWhenProgramCannotBeStarted()
{
    QFETCH(QString, program);
    QFETCH(QString, description);

    FakeHost host;
    // Writing this file also brings the folder Tools into being, so the row for "C:\Tools" meets a
    // real folder and not an absent path.
    host.writeFile(host.driveC() + "/Tools/readme.exe", "MZ not for this host");
    // The literal is split after \x7f because the E that follows is a hexadecimal digit and would
    // be read as part of the escape.
    host.writeFile(host.driveC() + "/Tools/broken.exe", "\x7f" "ELF but not really");
    QFile::setPermissions(host.driveC() + "/Tools/broken.exe", QFile::ReadOwner | QFile::ExeOwner);
    const DriveMap drives(host.sources());
    HostProgramStarter starter(drives);

    QCOMPARE(failure([&] { starter.StartProgram(program, "argument"); }), description);
}

QTEST_GUILESS_MAIN(TestProgramStarter)
#include "tst_programstarter.moc"
