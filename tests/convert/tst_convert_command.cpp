// mora-convert as a process: the profiles it lists, what it makes of good and bad input
// and with which exit status, its JSON events, and Ctrl+C in the middle of a file.
#include "ConvertCommand.h"

#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"
#include "helpers/MountedFileSystem.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <csignal>

using moratest::Fixture;

namespace {

// The target is removed first because QFile::copy does not overwrite. A failed copy fails the
// test, but QVERIFY2 returns from this helper only, not from its caller.
void copyFixture(Fixture fixture, const QString& target)
{
    QFile::remove(target);
    QVERIFY2(QFile::copy(moratest::mediaFixture(fixture), target), qPrintable(target));
}

// Hidden and system files are listed too, so a leftover working file shows up in the comparisons.
// Folders are not, and sorting by name lets a test compare the list as a whole.
QStringList mediaIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Checks that the file can be read, has WMV 8 video, lasts about as long as expected and decodes
// without errors. With the usual slack of 0.6, an expected 10 s accepts 9.5 s and refuses 10.7 s.
// The check for a video stream must come before its codec is read.
void verifyPlays(const QString& path, double seconds, double slack = 0.6)
{
    const moratest::MediaFacts facts = moratest::probeMedia(path);
    QVERIFY2(facts.readable, qPrintable(path + ": " + facts.error));
    QVERIFY(facts.video);
    QCOMPARE(facts.video->codec, QStringLiteral("wmv2"));
    QVERIFY2(qAbs(facts.duration - seconds) < slack,
             qPrintable(QStringLiteral("%1 lasts %2 s, not %3 s").arg(path).arg(facts.duration).arg(seconds)));
    QCOMPARE(moratest::decodeErrors(path), QString());
}

// A file that cannot be opened gives an empty array, the same as an empty file, so the comparisons
// need content that is known not to be empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString lowCbr = QStringLiteral("Rizuru ROR Low CBR");

} // namespace

class ConvertCommandTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheCollectionWithDescriptions()
    {
        // This constructor installs the shipped profiles, so the list does not depend on what the
        // user running the tests has set up.
        ConvertCommand command;
        const CommandResult result = command.run({"--list-profiles"});
        QCOMPARE(result.exitStatus, 0);
        QCOMPARE(result.err, QString());
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The whole line is compared: the name, one tab, then the description.
        QVERIFY(lines.contains(
            "Rizuru ROR Low CBR\tVideo for a 320 x 240 Pocket PC screen at 15 frames per second, 160 Kbps picture "
            "and 32 Kbps stereo sound at 22050 Hz. Constant bit rate: steady playback from a storage card, and a "
            "file of the expected size."));
        // Every shipped profile of both programs, once each, and every line a name and a description.
        for (const QString& family : {QStringLiteral("Rizuru ROR"), QStringLiteral("Rizoze VOZ")})
            for (const char* level : {"Low", "Medium", "High"})
                for (const char* mode : {"CBR", "VBR"})
                    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^%1 %2 %3\t.+").arg(family, QLatin1String(level), QLatin1String(mode)))).size(), 1);
    }

    // Each bad input: one line naming it on standard error, the right status, and
    // nothing of the user's replaced.
    void badInputs_data()
    {
        // Status 2 stands for a request refused as a whole, with no output at all. Status 1 stands
        // for a file that failed: a good file named after it is still converted, so those rows
        // expect good.wmv. In the LOCKED row the good file is itself the one that fails, as its
        // output has nowhere to go.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorPattern");
        QTest::addColumn<QStringList>("outputs");   // the .wmv files in the work folder afterwards

        QTest::newRow("unknown profile") << QStringList{"--profile", "Nonesuch", "good.vob"} << 2
                                         << "^mora-convert: no profile named \"Nonesuch\"; mora-convert --list-profiles lists them$"
                                         << QStringList{};
        // A name ending in .prx is answered as a file, "no such profile file", where "Nonesuch"
        // above is answered as a profile's name.
        QTest::newRow("missing profile file") << QStringList{"--profile", "gone.prx", "good.vob"} << 2
                                              << "^mora-convert: gone.prx: no such profile file$" << QStringList{};
        // badInputs fills good.vob.prx with the content that is no media, so the file exists but
        // cannot be read as a profile. The pattern asks only that the message name it.
        QTest::newRow("a profile file that is no profile") << QStringList{"--profile", "good.vob.prx", "good.vob"} << 2
                                                           << "^mora-convert: .*good.vob.prx.*$" << QStringList{};
        QTest::newRow("missing file, the good one still converted")
            << QStringList{"--profile", lowCbr, "gone.vob", "good.vob"} << 1
            << "^mora-convert: /.*/gone.vob: File not found.$" << QStringList{"good.wmv"};
        QTest::newRow("a folder") << QStringList{"--profile", lowCbr, "folder.vob", "good.vob"} << 1
                                  << "^mora-convert: /.*/folder.vob: This is a folder, not a media file.$"
                                  << QStringList{"good.wmv"};
        // The pattern wants some reason after the name but leaves its wording open.
        QTest::newRow("a damaged file") << QStringList{"--profile", lowCbr, "notes.mpg", "good.vob"} << 1
                                        << "^mora-convert: /.*/notes.mpg: .+$" << QStringList{"good.wmv"};
        // LOCKED is a placeholder: badInputs puts the path of the read-only mount in its place, in
        // the arguments and in the pattern.
        QTest::newRow("read-only output folder") << QStringList{"--profile", lowCbr, "-o", "LOCKED", "good.vob"} << 1
                                                 << "^mora-convert: /.*/good.vob: .*LOCKED.*$" << QStringList{};
        QTest::newRow("missing output folder") << QStringList{"--profile", lowCbr, "-o", "nowhere", "good.vob"} << 2
                                               << "^mora-convert: nowhere: no such output folder$" << QStringList{};
        QTest::newRow("crop with a sound-only profile")
            << QStringList{"--profile", "Rizoze VOZ Low CBR", "--crop", "1", "1", "1", "1", "good.vob"} << 2
            << "^mora-convert: the profile \"Rizoze VOZ Low CBR\" has no video: --crop and --two-pass=video do not apply$"
            << QStringList{};
        // The only row whose message is followed by a second line; badInputs recognises it by
        // "--trim" in the pattern.
        QTest::newRow("usage error: one line and where help is") << QStringList{"--profile", lowCbr, "--trim", "x", "1", "good.vob"} << 2
                                                        << "^mora-convert: --trim: \"x\" is not a whole number from 0 to 32767$"
                                                        << QStringList{};
    }
    void badInputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, errorPattern);
        QFETCH(QStringList, outputs);

        ConvertCommand command;
        // Every row gets the same files, whether it names them or not. good.vob is the one real
        // source; the two NotMedia copies and the folder with a media file's name are the bad
        // ones.
        copyFixture(Fixture::VcdDat, command.workFile("good.vob"));
        copyFixture(Fixture::NotMedia, command.workFile("notes.mpg"));
        copyFixture(Fixture::NotMedia, command.workFile("good.vob.prx"));
        QVERIFY(QDir(command.workFolder()).mkdir("folder.vob"));
        // Read before the run, to show afterwards that the source was left as it was.
        const QByteArray source = fileBytes(command.workFile("good.vob"));

        // Root writes into any folder, so the read-only folder is a file system mounted
        // read-only (the test runs in a mount namespace of its own).
        std::unique_ptr<moratest::MountedFileSystem> locked;
        if (arguments.contains("LOCKED")) {
            const QString why = moratest::MountedFileSystem::whyNotHere(moratest::FileSystemKind::Tmpfs);
            // Where such a mount cannot be made, the row is skipped with the reason instead of
            // failing.
            if (!why.isEmpty())
                QSKIP(qPrintable(why));
            locked = std::make_unique<moratest::MountedFileSystem>(moratest::FileSystemKind::Tmpfs, 1 << 20);
            QVERIFY2(locked->isMounted() && locked->remountReadOnly(), qPrintable(locked->error()));
            arguments.replace(arguments.indexOf("LOCKED"), locked->path());
            // The path goes into a regular expression, so its special characters, such as dots,
            // must be escaped to match as themselves.
            errorPattern.replace("LOCKED", QRegularExpression::escape(locked->path()));
        }

        const CommandResult result = command.run(arguments);
        QCOMPARE(result.exitStatus, status);
        const QStringList errors = result.errLines();
        QVERIFY2(!errors.isEmpty(), "nothing on standard error");
        // Only the first line is matched; the number of lines is checked separately below.
        QVERIFY2(QRegularExpression(errorPattern).match(errors.first()).hasMatch(), qPrintable(result.err));
        if (status == 2 && errorPattern.contains("--trim"))
            QCOMPARE(errors, QStringList({errors.first(), QStringLiteral("Try 'mora-convert --help'")}));
        else
            QCOMPARE(errors.size(), 1);
        // The whole list is compared, so an output too many fails as much as a missing one.
        QCOMPARE(mediaIn(command.workFolder()).filter(QStringLiteral(".wmv")), outputs);
        if (locked)
            QCOMPARE(locked->entries(), QStringList());
        QCOMPARE(fileBytes(command.workFile("good.vob")), source);
        // The expected outputs all come from good.vob, hence the length of the VcdDat fixture for
        // each.
        for (const QString& output : outputs)
            verifyPlays(command.workFile(output), moratest::fixtureSeconds(Fixture::VcdDat));
    }

    // Two files at once, the JSON events of each in order, the outputs named by the
    // window's rules (a.vob beside a.dat takes a_2.wmv; the user's own a_3.wmv stays).
    void jsonEventsOfTwoFilesAtOnce()
    {
        ConvertCommand command;
        copyFixture(Fixture::HdVob, command.workFile("a.dat"));
        copyFixture(Fixture::DvdVob, command.workFile("a.vob"));
        // Made before the run so that the name is taken: a.dat gets a.wmv, and a.vob, finding
        // a.wmv and a_2.wmv in use, gets a_3.wmv.
        QFile own(command.workFile("a_2.wmv"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's own file");
        own.close();

        // With two jobs the events of both files may come mixed, so the checks below sort them by
        // file and expect an order only within each file.
        const CommandResult result = command.run({"--json", "-j", "2", "--profile", lowCbr, "a.dat", "a.vob"});
        QCOMPARE(result.exitStatus, 0);
        QCOMPARE(result.err, QString());

        // Canonical paths on both sides, so that a temporary folder reached through a link still
        // compares equal.
        const QString folder = QDir(command.workFolder()).canonicalPath();
        const QHash<QString, QString> expectedOutput{{folder + "/a.dat", folder + "/a.wmv"},
                                                     {folder + "/a.vob", folder + "/a_3.wmv"}};
        const QHash<QString, double> seconds{{folder + "/a.dat", moratest::fixtureSeconds(Fixture::HdVob)},
                                             {folder + "/a.vob", moratest::fixtureSeconds(Fixture::DvdVob)}};
        QHash<QString, QStringList> seen;
        QHash<QString, int> lastPercent;
        for (const QJsonObject& event : result.events()) {
            // canonicalPath is empty for a path that does not exist, so an event naming no real
            // file fails the next check.
            const QString file = QDir(event.value("file").toString()).canonicalPath();
            QVERIFY2(expectedOutput.contains(file), qPrintable(event.value("file").toString()));
            const QString kind = event.value("event").toString();
            seen[file] << kind;
            if (kind == "started") {
                QCOMPARE(QFileInfo(event.value("output").toString()).fileName(), QFileInfo(expectedOutput[file]).fileName());
            } else if (kind == "progress") {
                // A progress event may come without a percentage; it then reads as -1 and skips
                // the range checks.
                const int percent = event.value("percent").toInt(-1);
                QVERIFY(event.value("bytes").toDouble() >= 0);
                if (percent >= 0) {
                    QVERIFY(percent <= 100);
                    // The first percentage is compared with 0, the default of the hash. Repeats
                    // are allowed: 40, 40, 41 passes, 41, 40 does not.
                    QVERIFY(percent >= lastPercent.value(file));
                    lastPercent[file] = percent;
                }
            } else if (kind == "done") {
                const QString output = event.value("output").toString();
                QCOMPARE(QFileInfo(output).canonicalFilePath(), expectedOutput[file]);
                // JSON numbers are read as doubles, so the size is turned back into a whole number
                // for an exact comparison with the file on disk.
                QCOMPARE(qint64(event.value("bytes").toDouble()), QFileInfo(output).size());
                QVERIFY(qAbs(event.value("seconds").toDouble() - seconds[file]) < 0.6);
            }
        }
        for (const QString& file : expectedOutput.keys()) {
            // A file without any event gives an empty list here, which the size check catches
            // before first() and last() are called.
            const QStringList kinds = seen.value(file);
            QVERIFY2(kinds.size() >= 2 && kinds.first() == "started" && kinds.last() == "done"
                         && kinds.count("started") == 1 && kinds.count("done") == 1,
                     qPrintable(file + ": " + kinds.join(',')));
        }
        // The long file took long enough for the read-outs of at least one tick.
        QVERIFY(seen.value(folder + "/a.dat").contains("progress"));
        // The user's file keeps its content, not only its name.
        QCOMPARE(fileBytes(command.workFile("a_2.wmv")), QByteArray("the user's own file"));
        verifyPlays(command.workFile("a.wmv"), seconds[folder + "/a.dat"]);
        verifyPlays(command.workFile("a_3.wmv"), seconds[folder + "/a.vob"]);
    }

    // Names are taken as the bytes they are: a backslash is a character of a name, "..\\"
    // inside a name climbs nowhere, a name that is not UTF-8 is found, "%1" is printed as
    // it stands, and files of one name in two folders each keep the plain output name.
    void takesNamesAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("absent");   // an output that must not appear
        // The doubled backslash is a single one in the name. takesNamesAsTheyAre also makes a
        // folder "a" with a file b.mpg, so reading the backslash as a separator would find a real
        // file and write a/b.wmv.
        QTest::newRow("backslash beside a folder of that name") << QByteArray("a\\b.mpg") << QByteArray("a\\b.wmv")
                                                                 << QByteArray("a/b.wmv");
        QTest::newRow("..\\ inside a name") << QByteArray("inner/..\\up.mpg") << QByteArray("inner/..\\up.wmv")
                                          << QByteArray("up.wmv");
        // 0xE9 followed by a blank is an unfinished UTF-8 sequence, and 0xFF occurs in no UTF-8
        // text. The blank and the dot also end the two hex escapes in the literal.
        QTest::newRow("not UTF-8") << QByteArray("caf\xe9 \xff.mpg") << QByteArray("caf\xe9 \xff.wmv") << QByteArray();
        QTest::newRow("percent signs") << QByteArray("%1 sure %2.mpg") << QByteArray("%1 sure %2.wmv") << QByteArray();
    }
    void takesNamesAsTheyAre()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, absent);
        ConvertCommand command;
        // Paths are put together as bytes from here on, since a QString cannot carry the names
        // that are not UTF-8.
        const QByteArray work = QFile::encodeName(command.workFolder()) + '/';
        QVERIFY(QDir(command.workFolder()).mkpath("a") && QDir(command.workFolder()).mkpath("inner"));
        // The file that a drive path would have turned the name into.
        copyFixture(Fixture::Avi, command.workFile("a/b.mpg"));
        // Kept to show after the run that this neighbour was not touched.
        const QByteArray other = fileBytes(command.workFile("a/b.mpg"));
        // The copy is made under a plain name that Qt can write; the system's rename then gives it
        // the exact bytes of the row.
        copyFixture(Fixture::VcdDat, command.workFile("source"));
        QVERIFY(::rename(QFile::encodeName(command.workFile("source")).constData(), (work + source).constData()) == 0);

        const CommandResult result = command.runBytes({"--profile", lowCbr.toUtf8(), source});
        QVERIFY2(result.exitStatus == 0, qPrintable(result.err));
        // Asked of the system with the raw bytes, for the same reason as the rename.
        QVERIFY2(::access((work + output).constData(), F_OK) == 0, qPrintable(result.out));
        // An empty value means that the row has no wrong place to look in.
        if (!absent.isEmpty())
            QVERIFY(::access((work + absent).constData(), F_OK) != 0);
        QCOMPARE(fileBytes(command.workFile("a/b.mpg")), other);
        // The line names both files byte for byte.
        QVERIFY2(result.outBytes.startsWith(work + source + " -> " + work + output + " ("), result.outBytes.constData());
        // Checked under a second name that the media checks can spell.
        QVERIFY(::link((work + output).constData(), (work + "check.wmv").constData()) == 0);
        verifyPlays(command.workFile("check.wmv"), moratest::fixtureSeconds(Fixture::VcdDat));
    }

    // Each output goes beside its own source, so x/clip.wmv and y/clip.wmv do not collide and
    // neither gets a number.
    void sameNameInTwoFolders()
    {
        ConvertCommand command;
        QVERIFY(QDir(command.workFolder()).mkpath("x") && QDir(command.workFolder()).mkpath("y"));
        copyFixture(Fixture::VcdDat, command.workFile("x/clip.mpg"));
        copyFixture(Fixture::VcdDat, command.workFile("y/clip.mpg"));
        const CommandResult result = command.run({"--profile", lowCbr, "x/clip.mpg", "y/clip.mpg"});
        QVERIFY2(result.exitStatus == 0, qPrintable(result.err));
        QCOMPARE(mediaIn(command.workFile("x")).filter(".wmv"), QStringList{"clip.wmv"});
        QCOMPARE(mediaIn(command.workFile("y")).filter(".wmv"), QStringList{"clip.wmv"});
    }

    // A source longer than 32,767 s (nine hours of a tiny picture): its JSON progress still
    // carries the percentage and the time left.
    void jsonOfAVeryLongSource()
    {
        ConvertCommand command;
        QProcess maker;
        // 33000 s is 233 s beyond the 32,767 of the heading. One frame a second of 64 x 48 pixels
        // in a single colour keeps the file quick to make.
        maker.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                               "color=c=blue:s=64x48:r=1", "-t", "33000", "-c:v", "mpeg4", "-g",
                                               "600", "-q:v", "31", command.workFile("long.mkv")});
        QVERIFY(maker.waitForFinished(120000) && maker.exitCode() == 0);
        // Set on the first progress event with a percentage, so that the signal is sent once,
        // however many events follow.
        bool stopped = false;
        QJsonObject seen;
        const CommandResult result = command.runWatching(
            {"--json", "--profile", lowCbr, "long.mkv"}, [&](const QJsonObject& event, QProcess& process) {
                if (event.value("event") == "progress" && event.contains("percent") && !stopped) {
                    seen = event;
                    stopped = true;
                    ::kill(pid_t(process.processId()), SIGINT);
                }
            });
        // Fails with the command's whole output when no such event came before the process ended.
        QVERIFY2(stopped, qPrintable(result.out + result.err));
        QVERIFY(seen.value("media_seconds").toDouble() > 0);
        QVERIFY(seen.value("percent").toInt(-1) >= 0 && seen.value("percent").toInt(-1) <= 100);
        // Hours, minutes and seconds: 1:05:09 matches, 65:09 does not.
        QVERIFY2(QRegularExpression("^\\d+:\\d\\d:\\d\\d$").match(seen.value("time_left").toString()).hasMatch(),
                 qPrintable(seen.value("time_left").toString()));
        // The shell's number for an end by Ctrl+C, 128 + 2. The command exits with it by itself; a
        // process killed by the signal would give -1 here.
        QCOMPARE(result.exitStatus, 130);
    }

    // Plain lines when standard output is no terminal: one a file, at its end.
    void plainLinesOffATerminal()
    {
        ConvertCommand command;
        // The test reads the output through a pipe, so the command finds no terminal.
        copyFixture(Fixture::VcdDat, command.workFile("clip.dat"));
        const CommandResult result = command.run({"--profile", lowCbr, "clip.dat"});
        QCOMPARE(result.exitStatus, 0);
        const QString folder = QDir(command.workFolder()).absolutePath();
        // arg puts the escaped folder into both places marked %1. A matching line ends like "(412
        // kB, 9.8 s)" and a newline, and the anchor at the start leaves no room for a progress
        // line before it.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1/clip.dat -> %1/clip.wmv \\(\\d+ kB, \\d+\\.\\d s\\)\n$")
                                        .arg(QRegularExpression::escape(folder)))
                     .match(result.out)
                     .hasMatch(),
                 qPrintable(result.out));
    }

    // Ctrl+C or SIGTERM while a file is encoded: that file is stopped as Stop stops it, a
    // shorter file that plays; the next file never starts; exit status 130. During the
    // analysis pass of a two-pass file nothing is written.
    void stopsOnSignal_data()
    {
        // The signal and the pass vary by row; stopsOnSignal picks the moment to send it from
        // twoPass.
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("twoPass");
        QTest::newRow("Ctrl+C while encoding") << int(SIGINT) << false;
        QTest::newRow("SIGTERM while encoding") << int(SIGTERM) << false;
        QTest::newRow("Ctrl+C in the analysis pass") << int(SIGINT) << true;
    }
    void stopsOnSignal()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, twoPass);
        ConvertCommand command;
        copyFixture(Fixture::HdVob, command.workFile("long.vob"));
        // Waits behind the long file, to show that a stop ends the whole run and not just the
        // current file.
        copyFixture(Fixture::DvdVob, command.workFile("next.vob"));

        QStringList arguments{"--json", "--profile", lowCbr};
        if (twoPass)
            arguments << "--two-pass";
        arguments << "long.vob" << "next.vob";
        bool sent = false;
        const CommandResult result = command.runWatching(arguments, [&](const QJsonObject& event, QProcess& process) {
            // Encoding: once a second of the file is written (the header alone comes
            // first). Analysis: right at the start, long before the analysis of 40 s can
            // be through.
            const bool now = twoPass ? event.value("event") == "started"
                                     : event.value("event") == "progress" && event.value("media_seconds").toDouble() >= 1.0;
            // More progress events may arrive while the command winds up; sent keeps them from
            // signalling it again.
            if (now && !sent) {
                sent = true;
                ::kill(pid_t(process.processId()), signalNumber);
            }
        });
        QVERIFY2(sent, qPrintable(result.out + result.err));
        // SIGTERM is expected to give 130 as well, not 128 + 15.
        QCOMPARE(result.exitStatus, 130);
        // Also shows that the run ended in time, as runWatching writes into err when it has to
        // kill the command.
        QCOMPARE(result.err, QString());

        const QList<QJsonObject> events = result.events();
        QVERIFY(!events.isEmpty());
        const QJsonObject last = events.last();
        // The stop is told by an event of its own, and nothing follows it.
        QCOMPARE(last.value("event").toString(), QStringLiteral("stopped"));
        for (const QJsonObject& event : events)
            QVERIFY(!event.value("file").toString().endsWith("next.vob"));
        if (twoPass) {
            // The key must be there with the value null: a missing key would read as undefined,
            // for which isNull is false.
            QVERIFY(last.value("output").isNull());
            // The exact list of files: neither an output nor a working file is left behind.
            QCOMPARE(mediaIn(command.workFolder()), QStringList({"long.vob", "next.vob"}));
            return;
        }
        QCOMPARE(QFileInfo(last.value("output").toString()).fileName(), QStringLiteral("long.wmv"));
        const moratest::MediaFacts facts = moratest::probeMedia(command.workFile("long.wmv"));
        QVERIFY2(facts.readable, qPrintable(facts.error));
        QVERIFY(facts.duration > 0.0);
        // At least 5 s short of the source, so a file that was encoded to its end cannot pass as a
        // stopped one.
        QVERIFY(facts.duration < moratest::fixtureSeconds(Fixture::HdVob) - 5.0);
        // A stopped file must be properly finished, so it has to decode without errors up to its
        // early end.
        QCOMPARE(moratest::decodeErrors(command.workFile("long.wmv")), QString());
        // The shortened output is the only new file beside the two sources.
        QCOMPARE(mediaIn(command.workFolder()), QStringList({"long.vob", "long.wmv", "next.vob"}));
    }
};

// Needs no display: the test has no windows, and an application object without a GUI is enough for
// QProcess.
QTEST_GUILESS_MAIN(ConvertCommandTest)
#include "tst_convert_command.moc"
