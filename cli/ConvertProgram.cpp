#include "cli/ConvertProgram.h"

#include "cli/ConvertOptions.h"
#include "cli/ConvertReport.h"
#include "cli/ConvertRun.h"
#include "cli/StreamWrite.h"
#include "conversion/EngineFileEncoder.h"
#include "conversion/HostPath.h"
#include "moraengine/ProfileFormat.h"
#include "platform/PlatformError.h"
#include "platform/encoder/EngineLibrary.h"
#include "platform/host/SharedInstallation.h"
#include "platform/host/TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>
#include <vector>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

constexpr int usageStatus = 2;
constexpr int failedStatus = 1;
constexpr int interruptedStatus = 130;

void printLine(std::FILE* stream, const QString& text)
{
    writeLineToStream(stream, text);
}

int usageFailure(const QString& message)
{
    printLine(stderr, usageErrorText(message));
    return usageStatus;
}

// The first line of a profile's description, for the list.
QString oneLine(const std::string& description)
{
    return QString::fromStdString(description).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The engine of the user's prefix and the folder of its profiles, found in the prefix as
// the programs lay it out, by host paths.
struct EngineInPrefix {
    moraengine::Engine* engine = nullptr;
    QByteArray profilesFolder;
};

EngineInPrefix engineInPrefix()
{
    const QString folder = sharedinstall::encoderFolder(sharedinstall::userPrefix());
    const QString library = folder + QStringLiteral("/WMEncEng.dll");
    EngineInPrefix found;
    found.engine = &wm::detail::loadEngine(library, library);
    found.profilesFolder = QFile::encodeName(folder + QStringLiteral("/Profiles"));
    return found;
}

std::vector<moraengine::ProfileData> collection(const EngineInPrefix& found)
{
    try {
        return found.engine->createEncoder(found.profilesFolder.toStdString())->profiles();
    } catch (const std::exception& error) {
        throw PlatformError(engineErrorText(error));
    }
}

int listProfiles(const EngineInPrefix& found)
{
    for (const moraengine::ProfileData& profile : collection(found))
        printLine(stdout, QString::fromStdString(profile.name) + QLatin1Char('\t') + oneLine(profile.description));
    return 0;
}

bool namesProfileFile(const QString& text)
{
    return text.endsWith(QLatin1String(".prx"), Qt::CaseInsensitive) || text.contains(QLatin1Char('/'));
}

// The profile the user named: a file of the collection by its name (the first of equal
// names, as the window's list applies it), or a .prx file read as the encoder reads its
// folder. Empty when no profile has that name.
std::optional<moraengine::ProfileData> chosenProfile(const EngineInPrefix& found, const QString& wanted)
{
    if (namesProfileFile(wanted)) {
        const QByteArray path = QFile::encodeName(wanted);
        if (!hostpath::isFile(path))
            throw PlatformError(wanted + QStringLiteral(": no such profile file"));
        try {
            return moraengine::readProfileFile(path.toStdString());
        } catch (const std::exception& error) {
            throw PlatformError(engineErrorText(error));
        }
    }
    for (const moraengine::ProfileData& profile : collection(found)) {
        if (QString::fromStdString(profile.name) == wanted)
            return profile;
    }
    return std::nullopt;
}

ReportForm reportForm(const ConvertOptions& options)
{
    return chooseReportForm(options.json, ::isatty(STDOUT_FILENO) == 1, qgetenv("TERM"));
}

int convert(const EngineInPrefix& found, const ConvertOptions& options, TerminationSignals& endSignals,
            const bool& endRequested)
{
    std::optional<moraengine::ProfileData> profile;
    try {
        profile = chosenProfile(found, options.profile);
    } catch (const PlatformError& error) {
        printLine(stderr, QStringLiteral("mora-convert: ") + error.description());
        return usageStatus;
    }
    if (!profile) {
        printLine(stderr, QStringLiteral("mora-convert: no profile named \"") + options.profile
                              + QStringLiteral("\"; mora-convert --list-profiles lists them"));
        return usageStatus;
    }
    if (!profile->hasVideo && (options.cropAsked || options.videoPrePassAsked)) {
        printLine(stderr, QStringLiteral("mora-convert: the profile \"") + QString::fromStdString(profile->name)
                              + QStringLiteral("\" has no video: --crop and --two-pass=video do not apply"));
        return usageStatus;
    }
    if (!options.outputFolder.isEmpty() && !hostpath::isFolder(options.outputFolder)) {
        writeToStream(stderr, "mora-convert: " + options.outputFolder + ": no such output folder\n");
        return usageStatus;
    }

    // A signal that came while the command was starting ends it before any file begins.
    QCoreApplication::processEvents();
    if (endRequested)
        return interruptedStatus;

    const std::unique_ptr<ConvertReport> report = makeConvertReport(reportForm(options), stdout, stderr);
    ConvertRun run(*found.engine, found.profilesFolder, *profile, *report, options);
    QObject::connect(&endSignals, &TerminationSignals::terminationRequested, &run, &ConvertRun::stop);
    int status = failedStatus;
    QObject::connect(&run, &ConvertRun::finished, &run, [&status](int exitStatus) {
        status = exitStatus;
        QCoreApplication::quit();
    });
    run.start();
    QCoreApplication::exec();
    return status;
}

int runCommand(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mora-convert"));

    // The arguments as the system handed them over: a file name is bytes, UTF-8 or not.
    QList<QByteArray> arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QByteArray(argv[index]);
    ConvertOptions options;
    try {
        options = parseConvertOptions(arguments);
    } catch (const UsageError& error) {
        return usageFailure(error.message);
    }
    if (options.action == ConvertOptions::Action::Help) {
        printLine(stdout, convertHelpText());
        return 0;
    }
    if (options.action == ConvertOptions::Action::Version) {
        printLine(stdout, QStringLiteral("mora-convert ") + QStringLiteral(MORA_VERSION));
        return 0;
    }

    // Ctrl+C, SIGTERM and SIGHUP end the run as Stop ends the window's; they are watched
    // from the start, so that one that comes while the command starts up ends it too.
    std::unique_ptr<TerminationSignals> endSignals;
    try {
        endSignals = std::make_unique<TerminationSignals>(nullptr, TerminationSignals::Interrupt::Watched);
    } catch (const PlatformError& error) {
        printLine(stderr, QStringLiteral("mora-convert: ") + error.description());
        return failedStatus;
    }
    bool endRequested = false;
    QObject::connect(endSignals.get(), &TerminationSignals::terminationRequested, endSignals.get(),
                     [&endRequested] { endRequested = true; });

    // Started from the system package, the command works in the user's prefix, laid out
    // as the window programs lay it out.
    const sharedinstall::StartLayout layout =
        sharedinstall::layOutForStart(QCoreApplication::applicationDirPath(), sharedinstall::userPrefix());
    if (!layout.failure.isEmpty())
        printLine(stderr, QStringLiteral("mora-convert: ") + layout.failure);

    try {
        const EngineInPrefix found = engineInPrefix();
        if (options.action == ConvertOptions::Action::ListProfiles)
            return listProfiles(found);
        return convert(found, options, *endSignals, endRequested);
    } catch (const PlatformError& error) {
        printLine(stderr, QStringLiteral("mora-convert: ") + error.description());
        return failedStatus;
    }
}

} // namespace

int runConvertProgram(int argc, char** argv)
{
    const int status = runCommand(argc, argv);
    // What the command printed is part of its work: lines that did not reach standard
    // output (a full disk, a closed file) make it fail, however the files went.
    if (const int error = streamFailure(stdout)) {
        printLine(stderr, QStringLiteral("mora-convert: cannot write to standard output: ")
                              + QString::fromLocal8Bit(std::strerror(error)));
        return status == 0 ? failedStatus : status;
    }
    return status;
}
