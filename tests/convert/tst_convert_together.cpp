// The window and mora-convert at once, and a command that ends in the middle of its work:
// one run never replaces the output that another has just reported, a crash's working
// file is cleared by the next run into that folder, and output that does not reach the
// command's standard output fails the command.
#include "ConvertCommand.h"
#include "encode/RunWindow.h"
#include "helpers/MountedFileSystem.h"
#include "helpers/TestFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include <csignal>

using moratest::Fixture;
using moratest::FileSystemKind;
using moratest::MountedFileSystem;
using moratest::mediaFixture;

namespace {

const QByteArray kOlder("an older output, from last week\n");
const QByteArray kAsf = QByteArray::fromHex("3026b2758e66cf11");

enum class FirstToEnd { Window, Command };

QStringList workingFilesIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : filesIn(folder, QDir::Hidden))
        if (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".encoding")))
            found << name;
    return found;
}

} // namespace

Q_DECLARE_METATYPE(FirstToEnd)

class ConvertTogetherTest : public QObject {
    Q_OBJECT

private slots:
    // Both runs chose the plain name while an older output had it, so both may replace
    // that older file; the one that ends later finds another run's output there instead,
    // keeps it and takes the next numbered name, saying so.
    void laterRunKeepsTheEarlierRunsOutput_data()
    {
        QTest::addColumn<FirstToEnd>("first");
        QTest::newRow("command waits, the window ends first") << FirstToEnd::Window;
        QTest::newRow("window encodes longer, the command ends first") << FirstToEnd::Command;
    }
    void laterRunKeepsTheEarlierRunsOutput()
    {
        QFETCH(FirstToEnd, first);
        RunWindow run(vidmoraConstants());
        run.addSource(Fixture::HdVob, QStringLiteral("clip.vob"));
        run.select({QStringLiteral("clip.vob")});
        Form1& form = run.form();
        writeWholeFile(run.outputFile(QStringLiteral("clip.wmv")), kOlder);
        ConvertCommand command(run.prefix());
        // The first to end converts 2 s of the source, the other 5 s or 15 s.
        const QString commandEnd = first == FirstToEnd::Window ? QStringLiteral("35") : QStringLiteral("38");
        const QStringList arguments{QStringLiteral("--json"), QStringLiteral("--profile"), run.profileName(),
                                    QStringLiteral("--trim"), QStringLiteral("0"), commandEnd,
                                    QStringLiteral("-o"), run.outputFolder(), run.inputFile(QStringLiteral("clip.vob"))};
        form.chkTrim->setChecked(true);
        form.varMarkIn = 0;
        form.varMarkOut = first == FirstToEnd::Window ? 38 : 25;

        CommandResult commandRun;
        bool windowStillEncoding = false;
        if (first == FirstToEnd::Window) {
            // The command has chosen its name; it is held there while the window runs.
            commandRun = command.runWatching(arguments, [&](const QJsonObject& event, QProcess& process) {
                if (event.value(QStringLiteral("event")).toString() != QLatin1String("started"))
                    return;
                ::kill(pid_t(process.processId()), SIGSTOP);
                run.clickStart();
                ::kill(pid_t(process.processId()), SIGCONT);
            });
        } else {
            run.whenEncoded(0.5, [&] {
                commandRun = command.run(arguments);
                windowStillEncoding = form.Encoder->Statistics()->archiveStatistics().ArchiveDurationRaw < 14000;
            });
            run.clickStart();
            QVERIFY2(windowStillEncoding, "the window's file ended before the command's: too short a source here");
        }

        QCOMPARE(commandRun.exitStatus, 0);
        QCOMPARE(run.boxes().texts(), QStringList());
        const QByteArray plain = contentOf(run.outputFile(QStringLiteral("clip.wmv")));
        const QByteArray numbered = contentOf(run.outputFile(QStringLiteral("clip_2.wmv")));
        QVERIFY(plain.startsWith(kAsf));
        QVERIFY(numbered.startsWith(kAsf));
        // The shorter encode ends first and keeps the plain name.
        QVERIFY(plain.size() < numbered.size());
        QJsonObject done;
        for (const QJsonObject& event : commandRun.events())
            if (event.value(QStringLiteral("event")).toString() == QLatin1String("done"))
                done = event;
        const QString note = QStringLiteral("File: clip_2.wmv (clip.wmv was not replaced)");
        if (first == FirstToEnd::Window) {
            QCOMPARE(QFileInfo(done.value(QStringLiteral("output")).toString()).fileName(), QStringLiteral("clip_2.wmv"));
            QCOMPARE(done.value(QStringLiteral("note")).toString(), note);
        } else {
            QCOMPARE(QFileInfo(done.value(QStringLiteral("output")).toString()).fileName(), QStringLiteral("clip.wmv"));
            QCOMPARE(form.Label7->text(), note);
        }
        QCOMPARE(workingFilesIn(run.outputFolder()), QStringList());
    }

    // A command killed while it encodes onto a FAT card (where the working file has a
    // name from the start) leaves that file; the next run into the folder removes it.
    void killedEncodeIsClearedByTheNextRun()
    {
        if (const QString why = MountedFileSystem::whyNotHere(FileSystemKind::Fat); !why.isEmpty())
            QSKIP(qPrintable(why));
        MountedFileSystem card(FileSystemKind::Fat, 64 << 20);
        QVERIFY2(card.isMounted(), qPrintable(card.error()));
        const QString folder = card.filePath(QStringLiteral("Out"));
        QVERIFY(QDir().mkpath(folder));
        ConvertCommand command;
        const QString profile = QStringLiteral("Rizuru ROR Low CBR");
        QStringList left;
        const CommandResult killed = command.runWatching(
            {QStringLiteral("--json"), QStringLiteral("--profile"), profile, QStringLiteral("-o"), folder,
             mediaFixture(Fixture::HdVob)},
            [&](const QJsonObject& event, QProcess& process) {
                if (event.value(QStringLiteral("event")).toString() != QLatin1String("progress") || !left.isEmpty())
                    return;
                left = workingFilesIn(folder);
                ::kill(pid_t(process.processId()), SIGKILL);
            });
        QCOMPARE(killed.exitStatus, -1);
        QCOMPARE(left.size(), 1);
        QCOMPARE(workingFilesIn(folder), left);

        const CommandResult next = command.run(
            {QStringLiteral("--profile"), profile, QStringLiteral("-o"), folder, mediaFixture(Fixture::Avi)});
        QVERIFY2(next.exitStatus == 0, qPrintable(next.err));
        QCOMPARE(workingFilesIn(folder), QStringList());
        QVERIFY(contentOf(folder + QLatin1Char('/') + QFileInfo(mediaFixture(Fixture::Avi)).completeBaseName()
                          + QStringLiteral(".wmv"))
                    .startsWith(kAsf));
    }

    void standardOutputThatTakesNothingFailsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a conversion's lines") << QStringList{QStringLiteral("--profile"),
                                                             QStringLiteral("Rizuru ROR Low CBR")};
        QTest::newRow("a conversion's JSON")
            << QStringList{QStringLiteral("--json"), QStringLiteral("--profile"), QStringLiteral("Rizuru ROR Low CBR")};
        QTest::newRow("the profile list") << QStringList{QStringLiteral("--list-profiles")};
    }
    void standardOutputThatTakesNothingFailsTheCommand()
    {
        QFETCH(QStringList, arguments);
        ConvertCommand command;
        if (arguments.first() != QLatin1String("--list-profiles"))
            arguments << QStringLiteral("-o") << command.workFolder() << mediaFixture(Fixture::Avi);
        const CommandResult result = command.runWithOutputInto(QStringLiteral("/dev/full"), arguments);
        QCOMPARE(result.exitStatus, 1);
        QCOMPARE(result.errLines(),
                 QStringList{QStringLiteral("mora-convert: cannot write to standard output: No space left on device")});
    }
};

QTEST_MAIN(ConvertTogetherTest)
#include "tst_convert_together.moc"
