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

#include <QApplication>
#include <QDeadlineTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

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

// Run with this argument, the program is the window of a run that converts 15 s of
// clip.vob into a folder with an older clip.wmv: it says the folders, "encoding" once the
// file encodes (to be held there), and at its end what the window said of the name.
constexpr char kWindowRun[] = "--window-run";

// The command converts 5 s of the source; the window 15 s when it is held, 2 s otherwise.
QStringList commandArguments(const QString& profile, const QString& outputFolder, const QString& source)
{
    return {QStringLiteral("--json"), QStringLiteral("--profile"), profile, QStringLiteral("--trim"),
            QStringLiteral("0"), QStringLiteral("35"), QStringLiteral("-o"), outputFolder, source};
}

void holdTheTrim(Form1& form, int end = 38)
{
    form.chkTrim->setChecked(true);
    form.varMarkIn = 0;
    form.varMarkOut = end;
}

QJsonObject doneEvent(const CommandResult& run)
{
    for (const QJsonObject& event : run.events())
        if (event.value(QStringLiteral("event")).toString() == QLatin1String("done"))
            return event;
    return {};
}

// The first to end has the plain name, the later one the numbered name; both are whole
// outputs, the older file is gone, and no working file is left.
void checkOutputs(const QString& folder)
{
    const QByteArray plain = contentOf(folder + QStringLiteral("/clip.wmv"));
    const QByteArray numbered = contentOf(folder + QStringLiteral("/clip_2.wmv"));
    QVERIFY(plain.startsWith(kAsf));
    QVERIFY(numbered.startsWith(kAsf));
    QCOMPARE(workingFilesIn(folder), QStringList());
}

int windowRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    RunWindow run(vidmoraConstants());
    run.addSource(Fixture::HdVob, QStringLiteral("clip.vob"));
    run.select({QStringLiteral("clip.vob")});
    holdTheTrim(run.form(), 25);
    writeWholeFile(run.outputFile(QStringLiteral("clip.wmv")), kOlder);
    auto say = [](const QString& line) {
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    };
    say(QStringLiteral("output ") + run.outputFolder());
    say(QStringLiteral("source ") + run.inputFile(QStringLiteral("clip.vob")));
    say(QStringLiteral("profile ") + run.profileName());
    run.onState(2, [&] { say(QStringLiteral("encoding")); });
    run.clickStart();
    say(QStringLiteral("said ") + run.form().Label7->text());
    // Until the test has looked at the outputs.
    char answer[8];
    if (std::fgets(answer, sizeof answer, stdin) == nullptr)
        return 2;
    return run.boxes().texts().isEmpty() ? 0 : 1;
}

} // namespace

Q_DECLARE_METATYPE(FirstToEnd)

class ConvertTogetherTest : public QObject {
    Q_OBJECT

private slots:
    // Both runs chose the plain name while an older output had it, so both may replace
    // that older file; the one that ends later finds another run's output there instead,
    // keeps it and takes the next numbered name, saying so. The run that is to end later
    // is held (SIGSTOP) once it encodes, while the other runs to its end: the window in a
    // process of its own (this program again) when it is the one held.
    void laterRunKeepsTheEarlierRunsOutput_data()
    {
        QTest::addColumn<FirstToEnd>("first");
        QTest::newRow("command held, the window ends first") << FirstToEnd::Window;
        QTest::newRow("window held, the command ends first") << FirstToEnd::Command;
    }
    void laterRunKeepsTheEarlierRunsOutput()
    {
        QFETCH(FirstToEnd, first);
        const QString note = QStringLiteral("File: clip_2.wmv (clip.wmv was not replaced)");
        if (first == FirstToEnd::Window) {
            RunWindow run(vidmoraConstants());
            run.addSource(Fixture::HdVob, QStringLiteral("clip.vob"));
            run.select({QStringLiteral("clip.vob")});
            holdTheTrim(run.form());
            writeWholeFile(run.outputFile(QStringLiteral("clip.wmv")), kOlder);
            ConvertCommand command(run.prefix());
            const CommandResult commandRun = command.runWatching(
                commandArguments(run.profileName(), run.outputFolder(), run.inputFile(QStringLiteral("clip.vob"))),
                [&](const QJsonObject& event, QProcess& process) {
                    if (event.value(QStringLiteral("event")).toString() != QLatin1String("started"))
                        return;
                    ::kill(pid_t(process.processId()), SIGSTOP);
                    run.clickStart();
                    ::kill(pid_t(process.processId()), SIGCONT);
                });
            QCOMPARE(commandRun.exitStatus, 0);
            QCOMPARE(run.boxes().texts(), QStringList());
            const QJsonObject done = doneEvent(commandRun);
            QCOMPARE(QFileInfo(done.value(QStringLiteral("output")).toString()).fileName(), QStringLiteral("clip_2.wmv"));
            QCOMPARE(done.value(QStringLiteral("note")).toString(), note);
            checkOutputs(run.outputFolder());
            return;
        }

        QProcess window;
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWindowRun)});
        QString outputFolder;
        QString source;
        QString windowSaid;
        QString profile;
        bool held = false;
        std::optional<ConvertCommand> command;
        CommandResult commandRun;
        const QDeadlineTimer deadline(240000);
        while (window.state() != QProcess::NotRunning || window.canReadLine()) {
            if (!window.canReadLine() && !window.waitForReadyRead(200)) {
                QVERIFY2(!deadline.hasExpired(), "the window's run did not end");
                continue;
            }
            const QString line = QString::fromUtf8(window.readLine()).trimmed();
            if (line.startsWith(QLatin1String("output "))) {
                outputFolder = line.mid(7);
            } else if (line.startsWith(QLatin1String("source "))) {
                source = line.mid(7);
            } else if (line.startsWith(QLatin1String("profile "))) {
                profile = line.mid(8);
            } else if (line == QLatin1String("encoding") && !held) {
                held = true;
                ::kill(pid_t(window.processId()), SIGSTOP);
                command.emplace();
                commandRun = command->run(commandArguments(profile, outputFolder, source));
                ::kill(pid_t(window.processId()), SIGCONT);
            } else if (line.startsWith(QLatin1String("said"))) {
                windowSaid = line.mid(4).trimmed();
                // The window's folders go with it: they are looked at before it ends.
                checkOutputs(outputFolder);
                window.write("\n");
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(held);
        QCOMPARE(window.exitCode(), 0);
        QVERIFY2(commandRun.exitStatus == 0, qPrintable(commandRun.err));
        QCOMPARE(QFileInfo(doneEvent(commandRun).value(QStringLiteral("output")).toString()).fileName(),
                 QStringLiteral("clip.wmv"));
        QCOMPARE(windowSaid, note);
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

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kWindowRun) == 0)
        return windowRun(argc, argv);
    QApplication application(argc, argv);
    ConvertTogetherTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_convert_together.moc"
