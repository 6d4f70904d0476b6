#include "EncodeJob.h"

#include "AsfWriter.h"
#include "CoverRewrite.h"
#include "EngineMessages.h"
#include "FaultSeam.h"
#include "PassPipeline.h"
#include "RateBudget.h"
#include "StreamEncoder.h"
#include "VideoChain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moraengine {
namespace {

// The analysis pass sets the sound's gain so that its loudest sample lands at -1 dBFS:
// headroom for the codec's own overshoot, so the coded sound never clips. Quiet sources
// are raised by at most 12 dB, so that hiss is not made loud.
constexpr double kTargetPeak = 0.891;  // -1 dBFS
constexpr double kMaxGain = 3.981;     // +12 dB

float peakOf(const AVFrame* frame)
{
    float peak = 0.0f;
    const int channels = frame->ch_layout.nb_channels;
    for (int c = 0; c < channels && c < AV_NUM_DATA_POINTERS; ++c) {
        const auto* samples = reinterpret_cast<const float*>(frame->extended_data[c]);
        for (int i = 0; i < frame->nb_samples; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

// The picture encoder as the profile sets it; the passes differ only in their rate
// statistics.
VideoEncoderSettings videoEncoderSettings(const ProfileData& profile, int64_t bitRate, VideoPass pass)
{
    VideoEncoderSettings settings;
    settings.width = profile.video.width;
    settings.height = profile.video.height;
    settings.frameRate = frameRateOf(profile.video.frameRate);
    settings.bitRate = bitRate;
    settings.constantRate = profile.mode == RateControl::CBR;
    settings.pass = pass;
    return settings;
}

} // namespace

struct EncodeJob::Analysis {
    std::string videoStatistics;
    int64_t videoFrames = 0;
    double audioGain = 1.0;
};

EncodeJob::EncodeJob(JobSettings settings, StatisticsBoard& statistics, StateSink emit)
    : m_settings(std::move(settings)), m_statistics(statistics), m_emit(std::move(emit))
{
}

EncodeJob::~EncodeJob()
{
    requestStop();
    join();
    // Still held here only when the job never ended its file (it never ran).
    if (m_settings.temporaryOutputFd) {
        m_settings.temporaryOutputFd.reset();
        if (!m_settings.temporaryOutputUnnamed)
            ::unlink(m_settings.temporaryOutputPath.c_str());
    }
}

void EncodeJob::start()
{
    m_thread = std::thread([this] { run(); });
}

void EncodeJob::requestStop()
{
    m_stop.store(true);
    m_cancelReading.store(true);
}

void EncodeJob::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::string EncodeJob::error() const
{
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

std::string EncodeJob::keptOutput() const
{
    std::lock_guard lock(m_errorMutex);
    return m_keptOutput;
}

std::string EncodeJob::writtenOutput() const
{
    std::lock_guard lock(m_errorMutex);
    return m_writtenOutput;
}

void EncodeJob::setError(const std::string& error)
{
    std::lock_guard lock(m_errorMutex);
    if (m_error.empty())
        m_error = error;
}

void EncodeJob::enterStopping()
{
    if (!m_stoppingEmitted) {
        m_stoppingEmitted = true;
        m_emit(EncoderState::Stopping);
    }
}

void EncodeJob::run()
{
    m_emit(EncoderState::Starting);
    m_emit(EncoderState::Running);
    try {
        Analysis analysis;
        const bool videoAnalysis = m_settings.encodeVideo && m_settings.videoPrePass;
        // Silence made for a source without sound has no peak to measure.
        const bool audioAnalysis = m_settings.encodeAudio && m_settings.audioPrePass && !m_settings.silentAudio;
        m_statistics.reset(m_settings.profile.audienceBitRate);
        if (videoAnalysis || audioAnalysis) {
            double cost = kFinalToSoundAnalysisCost;
            if (videoAnalysis)
                cost = kFinalToPictureAnalysisCost;
            else if (m_settings.encodeVideo)
                cost = kFinalToSoundAnalysisCostWithPictures;
            if (m_settings.spanMs() > 0)
                m_statistics.countBothPasses(m_settings.spanMs(), cost);
            analysis = runAnalysisPass();
        }
        if (!m_stop.load())
            runEncodingPass(analysis);
    } catch (const std::bad_alloc&) {
        setError("The encoder ran out of memory while encoding " + m_settings.inputPath + ".");
    } catch (const std::exception& e) {
        setError(namingTheFile(e.what()));
    }
    m_statistics.settleDuration();
    enterStopping();
    finishOutput(error().empty() && m_outputWritten);
    m_emit(EncoderState::Stopped);
}

// The chains, the encoders and the writer speak of "the sound", "a picture", "the
// encoder"; the user must also learn which file failed. Their sentences that name no
// file get the input's name in front here, where every failure of a file's encode ends.
std::string EncodeJob::namingTheFile(const std::string& message) const
{
    if (message.find(m_settings.inputPath) != std::string::npos
        || message.find(m_settings.outputPath) != std::string::npos)
        return message;
    return "The input file " + m_settings.inputPath + " could not be encoded: " + message;
}

void EncodeJob::finishOutput(bool keep)
{
    UniqueFd output = std::move(m_settings.temporaryOutputFd);
    const int fd = output.get();
    // Only a complete file (finished, or ended by Stop with its index written) takes the
    // output's name; anything else is removed, and an older file of that name stays.
    if (keep && ::fsync(fd) != 0) {
        setError("The output file " + m_settings.outputPath + " cannot be written to its disk.");
        keep = false;
    }
    const std::string& hidden = m_settings.temporaryOutputPath;
    bool named = !m_settings.temporaryOutputUnnamed;
    if (keep && !named) {
        // The file gets its hidden name first: a link cannot replace an older output,
        // the rename below can, in one step.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        named = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!named) {
            setError(cannotCreateOutput(errno));
            keep = false;
        }
    }
    // Closed before the rename: the name goes to a file that nothing writes to any more.
    output.reset();
    if (keep) {
        // A file ended by Stop is shorter than a file that has its name by now (an older
        // output, or one put there while this file was encoded): it never replaces it. An
        // output that may replace only the file that had its name when the name was chosen
        // leaves whatever another run has put there since.
        const bool replace = m_settings.outputMayReplace && !m_stop.load();
        const bool anyFile = replace && !m_settings.outputReplacesOnly;
        const std::string& output = m_settings.outputPath;
        if (anyFile ? std::rename(hidden.c_str(), output.c_str()) == 0
                    : renameReplacingOnly(hidden, output,
                                          replace ? m_settings.outputReplacesOnly : std::optional<FileStamp>())) {
            // The name lasts only once the folder is on the disk too.
            {
                std::lock_guard lock(m_errorMutex);
                m_writtenOutput = output;
            }
            if (const int error = syncFolderOf(output))
                setError("The output file " + output + " was written, but its folder cannot be written to its disk ("
                         + std::strerror(error) + ").");
            return;
        }
        if (errno == EEXIST && !anyFile) {
            // Whole and named, but not its own name: the caller gives it one.
            std::lock_guard lock(m_errorMutex);
            m_keptOutput = hidden;
            m_writtenOutput = hidden;
            return;
        }
        setError(cannotCreateOutput(errno));
    }
    if (named)
        ::unlink(hidden.c_str());
}

std::string EncodeJob::cannotCreateOutput(int error) const
{
    const std::string& output = m_settings.outputPath;
    const std::string folder = output.substr(0, output.find_last_of('/'));
    if (error == ENOENT || error == ENOTDIR)
        return "The output folder " + folder + " was removed while " + output + " was encoded: the file cannot be created.";
    if (error == EACCES || error == EPERM || error == EROFS)
        return "The output folder " + folder + " cannot be written to any more: the output file " + output
               + " cannot be created.";
    if (error == ENOSPC || error == EDQUOT)
        return diskFullText(output, OutputStep::Created);
    return "The output file " + output + " cannot be created (" + std::strerror(error) + ").";
}

void EncodeJob::runPass(const PassPlan& plan, const std::function<void(QueuedFrame&)>& consume)
{
    m_cancelReading.store(m_stop.load());
    PassPipeline(m_settings, plan, m_cancelReading).run(m_stop, consume);
}

EncodeJob::Analysis EncodeJob::runAnalysisPass()
{
    PassPlan plan;
    plan.video = m_settings.encodeVideo && m_settings.videoPrePass;
    plan.audio = m_settings.encodeAudio && m_settings.audioPrePass && !m_settings.silentAudio;

    std::optional<StreamEncoder> videoEncoder;
    if (plan.video) {
        const int64_t bitRate = planRates(m_settings.profile, m_settings.spanMs() / 1000.0).videoBitRate;
        videoEncoder.emplace(StreamEncoder::video(videoEncoderSettings(m_settings.profile, bitRate, VideoPass::Analysis)));
    }

    Analysis analysis;
    float peak = 0.0f;
    const auto discard = [](AVPacket*) {};
    runPass(plan, [&](QueuedFrame& item) {
        m_statistics.setAnalysisReached(av_rescale_q(item.frame->pts, item.timeBase, {1, 1000}));
        if (item.video) {
            AVCodecContext* context = videoEncoder->context();
            item.frame->pts = av_rescale_q(item.frame->pts, item.timeBase, context->time_base);
            item.frame->pict_type = AV_PICTURE_TYPE_NONE;
            videoEncoder->encode(item.frame.get(), discard);
            ++analysis.videoFrames;
        } else {
            peak = std::max(peak, peakOf(item.frame.get()));
        }
    });
    if (m_stop.load())
        return analysis;
    if (videoEncoder) {
        videoEncoder->encode(nullptr, discard);
        analysis.videoStatistics = videoEncoder->analysis();
    }
    if (plan.audio && peak > 0.0f)
        analysis.audioGain = std::min(kTargetPeak / peak, kMaxGain);
    return analysis;
}

void EncodeJob::runEncodingPass(const Analysis& analysis)
{
    const ProfileData& profile = m_settings.profile;
    const RatePlan rates = planRates(profile, m_settings.spanMs() / 1000.0);
    AsfWriter writer(m_settings.temporaryOutputFd.get(), m_settings.outputPath, m_statistics, rates.packetSize);
    const bool twoPass = !analysis.videoStatistics.empty();

    std::optional<StreamEncoder> video;
    std::optional<StreamEncoder> audio;
    int videoStream = -1;
    int audioStream = -1;
    if (m_settings.encodeVideo) {
        VideoEncoderSettings settings
            = videoEncoderSettings(profile, rates.videoBitRate, twoPass ? VideoPass::Final : VideoPass::Single);
        settings.analysis = analysis.videoStatistics;
        settings.globalHeader = writer.wantsGlobalHeader();
        video.emplace(StreamEncoder::video(settings));
        videoStream = writer.addStream(video->context());
    }
    if (m_settings.encodeAudio) {
        AudioSettings audioSettings = profile.audio;
        audioSettings.bitRate = static_cast<int>(rates.audioBitRate);
        audio.emplace(StreamEncoder::audio(audioSettings, writer.wantsGlobalHeader()));
        audioStream = writer.addStream(audio->context());
    }
    m_statistics.beginFinalPass();
    writer.begin(m_settings.tags);
    m_outputWritten = true;

    const auto writeVideo = [&](AVPacket* packet) { writer.write(packet, videoStream, video->context()->time_base); };
    const auto writeAudio = [&](AVPacket* packet) { writer.write(packet, audioStream, audio->context()->time_base); };

    PassPlan plan;
    plan.video = m_settings.encodeVideo;
    plan.audio = m_settings.encodeAudio;
    plan.silentSound = m_settings.silentAudio;
    plan.audioGain = analysis.audioGain;
    plan.audioFrameSize = audio ? audio->context()->frame_size : 0;
    int64_t videoFrames = 0;
    runPass(plan, [&](QueuedFrame& item) {
        StreamEncoder& encoder = item.video ? *video : *audio;
        // The rate control of the final pass knows exactly the pictures of the analysis.
        if (item.video && twoPass && videoFrames >= analysis.videoFrames)
            return;
        faults::reach(FaultSite::Encoding);
        AVCodecContext* context = encoder.context();
        item.frame->pts = av_rescale_q(item.frame->pts, item.timeBase, context->time_base);
        if (item.video) {
            item.frame->pict_type = AV_PICTURE_TYPE_NONE;
            ++videoFrames;
        }
        encoder.encode(item.frame.get(), item.video ? std::function<void(AVPacket*)>(writeVideo)
                                                    : std::function<void(AVPacket*)>(writeAudio));
    });
    enterStopping();
    faults::finishing();
    if (video)
        video->encode(nullptr, writeVideo);
    if (audio)
        audio->encode(nullptr, writeAudio);
    writer.finish();
    if (m_settings.cover)
        addCoverPicture(*m_settings.cover);
}

// The cover goes into the header once the file is whole, before it takes its name. A
// file whose cover cannot be added keeps its sound and picture, without the cover.
void EncodeJob::addCoverPicture(const CoverPicture& cover)
{
    UniqueFd withPicture;
    try {
        withPicture.reset(withCoverPicture(m_settings.temporaryOutputFd.get(), m_settings.temporaryOutputPath,
                                           m_settings.temporaryOutputUnnamed, cover));
    } catch (const std::exception&) {
        return;  // out of memory for the header or its copy: the file stays as it is
    }
    if (!withPicture)
        return;
    // The file with the picture stands in the old one's place; the old one is closed.
    m_settings.temporaryOutputFd = std::move(withPicture);
    struct stat status {};
    if (::fstat(m_settings.temporaryOutputFd.get(), &status) == 0)
        m_statistics.setBytesWritten(status.st_size);
}

} // namespace moraengine
