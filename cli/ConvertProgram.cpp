#include "cli/ConvertProgram.h"

#include "cli/ConvertOptions.h"
#include "cli/ConvertReport.h"
#include "cli/ConvertRun.h"
#include "cli/StreamWrite.h"
#include "conversion/FileSetup.h"
#include "platform/PlatformError.h"
#include "platform/encoder/EncoderBinding.h"
#include "platform/host/DriveMap.h"
#include "platform/host/SharedInstallation.h"
#include "platform/host/TerminationSignals.h"
#include "platform/services/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    printLine(stderr, QStringLiteral("mora-convert: ") + message);
    printLine(stderr, convertHelpText());
    return usageStatus;
}

// The first line of a profile's description, for the list.
QString oneLine(const QString& description)
{
    return description.section(QLatin1Char('\n'), 0, 0).trimmed();
}

std::shared_ptr<wm::WMEncProfileCollection> profileCollection(const DriveMap& drives)
{
    const auto encoder = wm::CreateEncoder(drives, encoderInstallDrive(drives));
    return encoder->ProfileCollection();
}

int listProfiles(const DriveMap& drives)
{
    const auto profiles = profileCollection(drives);
    for (int index = 0; index < profiles->Count(); ++index) {
        const auto profile = profiles->Item(index);
        printLine(stdout, profile->Name() + QLatin1Char('\t') + oneLine(profile->Description()));
    }
    return 0;
}

bool namesProfileFile(const QString& text)
{
    return text.endsWith(QLatin1String(".prx"), Qt::CaseInsensitive) || text.contains(QLatin1Char('/'));
}

// The profile the user named: a file of the collection by its name (the first of equal
// names, as the window's list applies it), or a .prx file read as the encoder reads its
// folder. Empty when no profile has that name.
std::shared_ptr<wm::WMEncProfile> chosenProfile(const DriveMap& drives, const QString& wanted)
{
    if (namesProfileFile(wanted)) {
        const QString host = QDir::cleanPath(QDir::current().absoluteFilePath(wanted));
        if (!QFileInfo(host).isFile())
            throw PlatformError(QStringLiteral("%1: no such profile file").arg(wanted));
        try {
            return wm::ReadProfileFile(drives, drives.toWindowsPath(host));
        } catch (const PlatformError& error) {
            QString message = error.description();
            message.replace(drives.toWindowsPath(host), wanted, Qt::CaseInsensitive);
            throw PlatformError(message);
        }
    }
    const auto profiles = profileCollection(drives);
    for (int index = 0; index < profiles->Count(); ++index) {
        const auto profile = profiles->Item(index);
        if (profile->Name() == wanted)
            return profile;
    }
    return nullptr;
}

ReportForm reportForm(const ConvertOptions& options)
{
    if (options.json)
        return ReportForm::Json;
    return ::isatty(STDOUT_FILENO) ? ReportForm::Terminal : ReportForm::Plain;
}

int convert(const DriveMap& drives, const ConvertOptions& options, TerminationSignals& endSignals,
            const bool& endRequested)
{
    std::shared_ptr<wm::WMEncProfile> profile;
    try {
        profile = chosenProfile(drives, options.profile);
    } catch (const PlatformError& error) {
        printLine(stderr, QStringLiteral("mora-convert: ") + error.description());
        return usageStatus;
    }
    if (!profile) {
        printLine(stderr, QStringLiteral("mora-convert: no profile named \"%1\"; mora-convert --list-profiles "
                                         "lists them")
                              .arg(options.profile));
        return usageStatus;
    }
    if (!profile->HasVideo() && (options.cropAsked || options.videoPrePassAsked)) {
        printLine(stderr, QStringLiteral("mora-convert: the profile \"%1\" has no video: --crop and "
                                         "--two-pass=video do not apply")
                              .arg(profile->Name()));
        return usageStatus;
    }
    if (!options.outputFolder.isEmpty() && !QFileInfo(options.outputFolder).isDir()) {
        printLine(stderr, QStringLiteral("mora-convert: %1: no such output folder").arg(options.outputFolder));
        return usageStatus;
    }

    // A signal that came while the command was starting ends it before any file begins.
    QCoreApplication::processEvents();
    if (endRequested)
        return interruptedStatus;

    SystemClock clock;
    const std::unique_ptr<ConvertReport> report = makeConvertReport(reportForm(options), stdout, stderr);
    ConvertRun run(drives, clock, *report, options, profile);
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

    ConvertOptions options;
    try {
        options = parseConvertOptions(QCoreApplication::arguments().mid(1));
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
        sharedinstall::layOutForStart(QCoreApplication::applicationDirPath(), DriveMap::defaultPrefix());
    if (!layout.failure.isEmpty())
        printLine(stderr, QStringLiteral("mora-convert: ") + layout.failure);

    try {
        const DriveMap drives = DriveMap::fromHost();
        if (options.action == ConvertOptions::Action::ListProfiles)
            return listProfiles(drives);
        return convert(drives, options, *endSignals, endRequested);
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
