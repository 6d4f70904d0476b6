/*
 * Runs mora-convert as a child process and gathers its output and exit status into a
 * CommandResult. The constructors link the prefix into a temporary data folder, which each run
 * passes on as XDG_DATA_HOME, with a second temporary folder as the working directory. Most runs
 * go through QProcess and start; runBytes forks and execs by itself to keep arguments byte for
 * byte. An exit status of -1 means that the command did not start or did not end normally.
 */
#include "ConvertCommand.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Far beyond what the longest run of the tests takes, also under the sanitizers.
constexpr int runLimitMs = 240000;

QString commandPath()
{
    return qEnvironmentVariable("MORA_TEST_BUILD_DIR") + QStringLiteral("/cli/mora-convert");
}

} // namespace

// One object for each non-empty line, in order; a line that is not a JSON object gives an empty
// object, so it still counts.
QList<QJsonObject> CommandResult::events() const
{
    QList<QJsonObject> list;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        list << QJsonDocument::fromJson(line.toUtf8()).object();
    return list;
}

QStringList CommandResult::errLines() const
{
    return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// m_prefix takes its value from m_ownPrefix, which works because m_ownPrefix is declared, and so
// initialised, first.
ConvertCommand::ConvertCommand() : m_ownPrefix(std::make_unique<moratest::TestPrefix>()), m_prefix(m_ownPrefix.get())
{
    m_ownPrefix->installShippedProfiles();
    QFile::link(m_prefix->root(), m_data.filePath(QStringLiteral("mora")));
}

// m_ownPrefix stays null here and no profiles are installed: the prefix is used as its owner set
// it up.
ConvertCommand::ConvertCommand(const moratest::TestPrefix& prefix) : m_prefix(&prefix)
{
    QFile::link(m_prefix->root(), m_data.filePath(QStringLiteral("mora")));
}

void ConvertCommand::start(QProcess& process, const QStringList& arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set in the child's environment only; the test's own process keeps its value.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_work.path());
    process.start(commandPath(), arguments);
}

CommandResult ConvertCommand::run(const QStringList& arguments) const
{
    return runWatching(arguments, {});
}

CommandResult ConvertCommand::runBytes(const QList<QByteArray>& arguments) const
{
    // QProcess hands its arguments over as UTF-8; a name that is not stays as it is only
    // through exec itself.
    QTemporaryDir outputs;
    const QByteArray outPath = QFile::encodeName(outputs.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(outputs.filePath(QStringLiteral("err")));
    const QByteArray program = QFile::encodeName(commandPath());
    const QByteArray work = QFile::encodeName(m_work.path());
    const QByteArray data = "XDG_DATA_HOME=" + QFile::encodeName(m_data.path());
    // The pointers lead into the byte arrays above and into the caller's list, which all live
    // until the exec. The const_cast is there because execv takes char* although it does not write
    // to them.
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    CommandResult result;
    const pid_t child = ::fork();
    // The child redirects its output, changes folder and sets its environment before the exec. It
    // leaves by _exit, so that the parent's exit handlers and buffers are not run a second time:
    // 126 when the setup fails, 127 when the exec does.
    if (child == 0) {
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0
            || ::chdir(work.constData()) != 0 || ::putenv(const_cast<char*>(data.constData())) != 0)
            ::_exit(126);
        ::execv(program.constData(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork or an end by a signal leaves exitStatus at -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    QFile out(QFile::decodeName(outPath));
    QFile err(QFile::decodeName(errPath));
    if (out.open(QIODevice::ReadOnly)) {
        // The raw bytes are kept beside the text, as fromUtf8 replaces what is not UTF-8.
        result.outBytes = out.readAll();
        result.out = QString::fromUtf8(result.outBytes);
    }
    if (err.open(QIODevice::ReadOnly))
        result.err = QString::fromUtf8(err.readAll());
    return result;
}

CommandResult ConvertCommand::runWithOutputInto(const QString& file, const QStringList& arguments) const
{
    QProcess process;
    // Append leaves what the file already holds in place.
    process.setStandardOutputFile(file, QIODevice::Append);
    start(process, arguments);
    CommandResult result;
    if (!process.waitForFinished(runLimitMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("mora-convert did not end within the limit\n");
    }
    result.err += QString::fromLocal8Bit(process.readAllStandardError());
    result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

CommandResult ConvertCommand::runWatching(const QStringList& arguments,
                                          const std::function<void(const QJsonObject&, QProcess&)>& onEvent) const
{
    QProcess process;
    start(process, arguments);
    CommandResult result;
    if (!process.waitForStarted()) {
        result.err = process.errorString();
        return result;
    }
    const QDeadlineTimer deadline(runLimitMs);
    QByteArray pending;
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // Waits at most 200 ms, so that the state and the deadline are looked at again even when
        // the command prints nothing.
        process.waitForReadyRead(200);
        pending += process.readAllStandardOutput();
        qsizetype end;
        // A read may end in the middle of a line. Only whole lines are taken out; the rest stays
        // in pending until its newline comes.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            result.out += QString::fromUtf8(line) + QLatin1Char('\n');
            if (onEvent)
                onEvent(QJsonDocument::fromJson(line).object(), process);
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("mora-convert did not end within the limit\n");
    }
    // What is left after the loop, such as a last line without a newline, goes into out without a
    // call of onEvent.
    result.out += QString::fromUtf8(pending + process.readAllStandardOutput());
    result.err += QString::fromLocal8Bit(process.readAllStandardError());
    result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}
