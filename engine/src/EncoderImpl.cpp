#include "EncoderImpl.h"

#include "EngineMessages.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moraengine {
namespace {

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// A new file beside target, created with the ordinary permissions (mode 0666 less the
// umask) that the finished file keeps. Where the file system allows, the file has no
// name until it is complete (unnamed is then true and path the hidden name it will be
// linked under), so a folder that is removed or made read-only during the encode, or a
// crash, leaves nothing behind; elsewhere (FAT cards) it is a hidden file from the start.
// The hidden name leaves room for the cover rewrite's ".cover" behind it.
UniqueFd createTemporaryBeside(const std::string& target, std::string& path, bool& unnamed)
{
    const std::string folder = folderOf(target);
    // Files that an encode killed on the way left here (FAT cards keep them as files).
    clearLeftoverWorkingFiles(folder);
    UniqueFd anonymous(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    unnamed = static_cast<bool>(anonymous);
    if (!anonymous && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = workingNameBeside(target, WorkingKind::Encoding, std::strlen(".cover"));
        if (unnamed) {
            if (::access(path.c_str(), F_OK) == 0)
                continue;
            return anonymous;
        }
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd || errno != EEXIST)
            return fd;
    }
    anonymous.reset();  // before errno is set: closing may change it
    errno = EEXIST;
    return {};
}

// On a file system that ignores letter case but numbers an entry by the name it was looked
// up by (FAT through FUSE), CLIP.WMV and clip.wmv are one file under two inode numbers. The
// output then names its own input when both lie in one folder, their names differ only in
// letter case, a file answers to the output's name, and the folder holds no entry of that
// exact name (on a file system that heeds case, both names would be listed).
bool namesTheInputIgnoringCase(const std::string& output, const std::string& input)
{
    const std::filesystem::path outputPath(output);
    const std::filesystem::path inputPath(input);
    const std::string outputName = outputPath.filename().string();
    if (outputName.size() != inputPath.filename().string().size()
        || ::strcasecmp(outputName.c_str(), inputPath.filename().c_str()) != 0
        || !sameFile(folderOf(output), folderOf(input)))
        return false;
    struct stat entry {};
    if (::stat(output.c_str(), &entry) != 0)
        return false;
    DIR* folder = ::opendir(folderOf(output).c_str());
    if (!folder)
        return false;
    bool exact = false;
    while (const dirent* item = ::readdir(folder)) {
        if (outputName == item->d_name) {
            exact = true;
            break;
        }
    }
    ::closedir(folder);
    return !exact;
}

} // namespace

// What one Start encodes: the active group with the sources its profile uses.
struct EncoderImpl::Plan {
    std::shared_ptr<SourceGroupImpl> group;
    ProfileData profile;
    std::shared_ptr<SourceImpl> video;  // null when the profile has no video
    std::shared_ptr<SourceImpl> audio;  // null when the profile has no audio
    std::string input;
};

EncoderImpl::EncoderImpl(std::vector<ProfileData> profiles) : m_profiles(std::move(profiles)) {}

EncoderImpl::~EncoderImpl()
{
    if (m_job) {
        m_job->requestStop();
        m_job->join();
    }
}

bool EncoderImpl::busy() const
{
    return m_job && m_state.load() != EncoderState::Stopped;
}

std::shared_ptr<SourceGroup> EncoderImpl::addSourceGroup(const std::string& name)
{
    for (const auto& group : m_groups) {
        if (group->name() == name)
            throw EngineError("A source group named " + name + " exists already.");
    }
    m_groups.push_back(std::make_shared<SourceGroupImpl>(name));
    return m_groups.back();
}

void EncoderImpl::setOutputFile(const std::string& hostPath)
{
    if (hostPath.empty())
        throw EngineError("The output file name is empty.");
    m_outputPath = hostPath;
}

EncoderImpl::Plan EncoderImpl::plan() const
{
    if (m_groups.empty())
        throw EngineError("There is no source group to encode.");
    Plan plan;
    plan.group = m_groups.front();
    const std::string& groupName = plan.group->name();
    if (!plan.group->profile())
        throw EngineError("No profile is set for the source group " + groupName + ".");
    plan.profile = *plan.group->profile();
    const std::string profileName = "The profile \"" + plan.profile.name + "\"";
    if (plan.profile.hasVideo) {
        plan.video = plan.group->source(SourceType::Video);
        if (!plan.video)
            throw EngineError(profileName + " needs a video source, but the source group " + groupName + " has none.");
    }
    if (plan.profile.hasAudio) {
        plan.audio = plan.group->source(SourceType::Audio);
        if (!plan.audio)
            throw EngineError(profileName + " needs an audio source, but the source group " + groupName + " has none.");
    }
    for (const auto& source : {plan.video, plan.audio}) {
        if (!source)
            continue;
        if (source->input().empty())
            throw EngineError(std::string("No input file is set for the ")
                              + (source->type() == SourceType::Video ? "video" : "audio") + " source.");
        if (!plan.input.empty() && plan.input != source->input())
            throw EngineError("The audio and video sources of " + groupName + " must read the same file.");
        plan.input = source->input();
    }
    return plan;
}

void EncoderImpl::prepareToEncode()
{
    if (busy())
        throw EngineError("The encoder is busy encoding.");
    const Plan plan = this->plan();
    auto info = std::make_shared<const InputInfo>(inspectInput(plan.input));
    const std::string profileName = "the profile \"" + plan.profile.name + "\"";
    if (plan.profile.hasVideo && !info->hasVideo)
        throw EngineError("The input file " + plan.input + " has no picture, but " + profileName + " needs one.");
    // A picture without sound gets the profile's sound, silent (EncodeJob); a profile of
    // sound alone has nothing to make of it.
    if (plan.profile.hasAudio && !plan.profile.hasVideo && !info->hasAudio)
        throw EngineError("The input file " + plan.input + " has no sound, but " + profileName + " needs it.");

    if (m_outputPath.empty())
        throw EngineError("No output file is set.");
    const std::string folder = folderOf(m_outputPath);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw EngineError("The output folder " + folder + " does not exist.");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw EngineError("The output folder " + folder + " cannot be written to.");
    if (::stat(m_outputPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw EngineError("The output " + m_outputPath + " is a folder.");
    if (m_outputPath == plan.input || sameFile(m_outputPath, plan.input)
        || namesTheInputIgnoringCase(m_outputPath, plan.input))
        throw EngineError("The output file " + m_outputPath + " would replace its own source.");

    // Every source reading the file learns its length, whether the profile uses it or not.
    for (const SourceType type : {SourceType::Video, SourceType::Audio}) {
        const auto source = plan.group->source(type);
        if (source && source->input() == plan.input)
            source->setPrepared(info);
    }
}

JobSettings EncoderImpl::jobSettings(const Plan& plan) const
{
    // Prepared by PrepareToEncode on these sources, or just now by start().
    const auto& info = (plan.video ? plan.video : plan.audio)->prepared();
    JobSettings settings;
    settings.inputPath = plan.input;
    settings.outputPath = m_outputPath;
    settings.outputMayReplace = m_outputReplaces;
    settings.outputReplacesOnly = m_outputReplacesOnly;
    settings.profile = plan.profile;
    settings.encodeVideo = plan.profile.hasVideo;
    settings.encodeAudio = plan.profile.hasAudio;
    settings.silentAudio = plan.profile.hasAudio && !info->hasAudio;
    settings.sourceDurationMs = info->durationMs;
    settings.timelineContinuous = info->timelineContinuous;
    settings.tags = info->tags;
    settings.cover = info->cover;

    const SourceImpl& timing = plan.video ? *plan.video : *plan.audio;
    if (plan.video && plan.audio
        && (plan.video->markIn() != plan.audio->markIn() || plan.video->markOut() != plan.audio->markOut()))
        throw EngineError("The audio and video sources must be trimmed alike.");
    settings.markInMs = timing.markIn();
    settings.markOutMs = timing.markOut();
    if (settings.markInMs < 0)
        throw EngineError("The trim start (MarkIn) cannot lie before the start of " + plan.input + ".");
    if (settings.markInMs >= info->durationMs)
        throw EngineError("The trim start (" + trimSecondsText(settings.markInMs) + " s) lies at or after the end of "
                          + plan.input + " (" + trimSecondsText(info->durationMs) + " s).");
    if (settings.markOutMs && *settings.markOutMs <= settings.markInMs)
        throw EngineError("The trim end (" + trimSecondsText(*settings.markOutMs) + " s) must lie after the trim start ("
                          + trimSecondsText(settings.markInMs) + " s) of " + plan.input + ".");
    if (settings.markOutMs && *settings.markOutMs >= info->durationMs)
        settings.markOutMs.reset();  // to the end

    settings.videoPrePass = plan.video && plan.video->preProcess();
    settings.audioPrePass = plan.audio && plan.audio->preProcess();
    if (plan.video) {
        settings.crop = plan.video->crop();
        settings.turn = info->turn;
        const bool swapped = info->turn.swapsSides;
        checkCropLeavesPicture(settings.crop, swapped ? info->height : info->width,
                               swapped ? info->width : info->height, plan.input);
    }
    return settings;
}

void EncoderImpl::start()
{
    if (busy())
        throw EngineError("The encoder is already encoding.");
    if (m_job) {
        m_job->join();
        m_job.reset();
    }
    const Plan plan = this->plan();
    const auto& prepared = (plan.video ? plan.video : plan.audio)->prepared();
    if (!prepared)
        prepareToEncode();
    JobSettings settings = jobSettings(this->plan());

    // The output is written under a hidden name beside its target and takes the target's
    // name only when complete, so a failed file never replaces anything.
    std::string temporaryPath;
    bool unnamed = false;
    UniqueFd fd = createTemporaryBeside(m_outputPath, temporaryPath, unnamed);
    if (!fd) {
        const int error = errno;
        if (error == ENOSPC || error == EDQUOT)
            throw EngineError(diskFullText(m_outputPath, OutputStep::Created));
        if (error == ENOENT || error == ENOTDIR)
            throw EngineError("The output folder " + folderOf(m_outputPath) + " does not exist.");
        if (folderRefusesNewEntries(folderOf(m_outputPath), error))
            throw EngineError("The output folder " + folderOf(m_outputPath) + " is full: it takes no more files (a card's"
                              " top folder holds a fixed number), so " + m_outputPath + " cannot be created.");
        throw EngineError("The output file " + m_outputPath + " cannot be created (" + std::strerror(error) + ").");
    }
    settings.temporaryOutputPath = temporaryPath;
    settings.temporaryOutputFd = std::move(fd);
    settings.temporaryOutputUnnamed = unnamed;

    // The figures of the last file must not show while this one starts.
    m_statistics.reset(settings.profile.audienceBitRate);
    m_state.store(EncoderState::Starting);
    m_job = std::make_unique<EncodeJob>(std::move(settings), m_statistics, [this](EncoderState s) { emit(s); });
    m_job->start();
}

void EncoderImpl::emit(EncoderState state)
{
    m_state.store(state);
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener(state);
}

void EncoderImpl::stop()
{
    if (!busy())
        throw EngineError("The encoder is not encoding.");
    // Only asks: the job's last step (the encoders' flush, the index, the cover, the
    // placement and the sync) may take seconds on a slow card, and the caller's thread is
    // a window's. The Stopped event tells the caller when the file is done; whatever
    // needs the job gone (start, reset, the destructor) waits for it there.
    m_job->requestStop();
}

void EncoderImpl::reset()
{
    if (m_job) {
        m_job->requestStop();
        m_job->join();
        m_job.reset();
    }
    m_groups.clear();
}

std::string EncoderImpl::lastError() const
{
    return m_job && !busy() ? m_job->error() : std::string();
}

std::string EncoderImpl::keptOutputFile() const
{
    return m_job && !busy() ? m_job->keptOutput() : std::string();
}

std::string EncoderImpl::writtenOutputFile() const
{
    return m_job && !busy() ? m_job->writtenOutput() : std::string();
}

void EncoderImpl::setStateListener(StateListener listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

} // namespace moraengine
