#include "EncodeJob.h"

#include "AsfWriter.h"
#include "AudioChain.h"
#include "InputDecoder.h"
#include "RateBudget.h"
#include "StreamEncoder.h"
#include "VideoChain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <unistd.h>

namespace moraengine {
namespace {

// The analysis pass sets the sound's gain so that its loudest sample lands at -1 dBFS:
// headroom for the codec's own overshoot, so the coded sound never clips. Quiet sources
// are raised by at most 12 dB, so that hiss is not made loud.
constexpr double kTargetPeak = 0.891;  // -1 dBFS
constexpr double kMaxGain = 3.981;     // +12 dB
// Reading may stop this much short of the expected end before the input counts as cut off.
constexpr int64_t kShortfallMinimumUs = 1'000'000;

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

std::string secondsText(int64_t microseconds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", microseconds / 1e6);
    return buffer;
}

} // namespace

struct EncodeJob::Analysis {
    std::string videoStatistics;
    int64_t videoFrames = 0;
    double audioGain = 1.0;
};

struct EncodeJob::PassPlan {
    bool video = false;
    bool audio = false;
    double audioGain = 1.0;
    int audioFrameSize = 0;
};

EncodeJob::EncodeJob(JobSettings settings, StatisticsBoard& statistics, StateSink emit)
    : m_settings(std::move(settings)), m_statistics(statistics), m_emit(std::move(emit))
{
}

EncodeJob::~EncodeJob()
{
    requestStop();
    join();
    if (m_settings.temporaryOutputFd >= 0) {
        ::close(m_settings.temporaryOutputFd);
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
        const bool audioAnalysis = m_settings.encodeAudio && m_settings.audioPrePass;
        m_statistics.reset(m_settings.profile.audienceBitRate);
        if (videoAnalysis || audioAnalysis)
            analysis = runAnalysisPass();
        if (!m_stop.load())
            runEncodingPass(analysis);
    } catch (const std::bad_alloc&) {
        setError("The encoder ran out of memory while encoding " + m_settings.inputPath + ".");
    } catch (const std::exception& e) {
        setError(e.what());
    }
    enterStopping();
    finishOutput(error().empty() && m_outputWritten);
    m_emit(EncoderState::Stopped);
}

void EncodeJob::finishOutput(bool keep)
{
    const int fd = m_settings.temporaryOutputFd;
    m_settings.temporaryOutputFd = -1;
    // Only a complete file (finished, or ended by Stop with its index written) takes the
    // output's name; anything else is removed, and an older file of that name stays.
    if (keep && ::fsync(fd) != 0) {
        setError("The output file " + m_settings.outputPath + " cannot be written to its disk.");
        keep = false;
    }
    ::close(fd);
    if (keep && std::rename(m_settings.temporaryOutputPath.c_str(), m_settings.outputPath.c_str()) == 0)
        return;
    if (keep)
        setError("The output file " + m_settings.outputPath + " cannot be created.");
    ::unlink(m_settings.temporaryOutputPath.c_str());
}

void EncodeJob::runPass(const PassPlan& plan, const std::function<void(QueuedFrame&)>& consume)
{
    FrameQueue queue(kFrameQueueCapacity);
    m_cancelReading.store(false);
    if (m_stop.load())
        m_cancelReading.store(true);

    std::exception_ptr readerError;
    std::thread reader([&] {
        try {
            produce(plan, queue);
        } catch (...) {
            readerError = std::current_exception();
        }
        queue.close();
    });
    try {
        while (std::optional<QueuedFrame> item = queue.pop()) {
            if (m_stop.load())
                break;
            consume(*item);
        }
    } catch (...) {
        m_cancelReading.store(true);
        queue.abort();
        reader.join();
        throw;
    }
    if (m_stop.load()) {
        m_cancelReading.store(true);
        queue.abort();
    }
    reader.join();
    if (readerError && !m_stop.load())
        std::rethrow_exception(readerError);
}

void EncodeJob::checkWholeness(const InputDecoder& decoder, const PassPlan& plan) const
{
    const std::string& path = m_settings.inputPath;
    if (plan.video && decoder.videoFrames() == 0)
        throw EngineError("The input file " + path + " is damaged: its picture cannot be decoded.");
    if (plan.audio && decoder.audioFrames() == 0)
        throw EngineError("The input file " + path + " is damaged: its sound cannot be decoded.");
    const int64_t frames = decoder.videoFrames() + decoder.audioFrames();
    if (decoder.decodeErrors() >= 25 && decoder.decodeErrors() > frames)
        throw EngineError("The input file " + path + " is damaged: most of it cannot be decoded.");

    const int64_t markInUs = m_settings.markInMs * 1000;
    int64_t expectedEndUs = m_settings.sourceDurationMs * 1000;
    if (m_settings.markOutMs)
        expectedEndUs = std::min(expectedEndUs, *m_settings.markOutMs * 1000);
    const int64_t reachedUs = plan.video ? decoder.videoReachedUs() : decoder.audioReachedUs();
    const int64_t toleranceUs = std::max(kShortfallMinimumUs, (expectedEndUs - markInUs) / 10);
    if (reachedUs + toleranceUs < expectedEndUs)
        throw EngineError("The input file " + path + " ends early: only " + secondsText(reachedUs) + " of its "
                          + secondsText(m_settings.sourceDurationMs * 1000)
                          + " seconds can be read. It may be cut off or damaged.");
}

void EncodeJob::produce(const PassPlan& plan, FrameQueue& queue)
{
    InputDecoder::Request request;
    request.video = plan.video;
    request.audio = plan.audio;
    request.markInUs = m_settings.markInMs * 1000;
    if (m_settings.markOutMs)
        request.markOutUs = *m_settings.markOutMs * 1000;
    request.maySeek = m_settings.timelineContinuous;
    InputDecoder decoder(m_settings.inputPath, request);

    const int64_t markInUs = request.markInUs;
    std::optional<int64_t> lengthUs;
    if (request.markOutUs)
        lengthUs = *request.markOutUs - markInUs;

    std::optional<VideoChain> video;
    std::optional<AudioChain> audio;
    if (plan.audio)
        audio.emplace(m_settings.profile.audio, plan.audioGain, lengthUs, plan.audioFrameSize);
    FramePtr pending;  // the last picture at or before the trim start

    auto forward = [&](bool isVideo) {
        for (;;) {
            FramePtr out = makeFrame();
            const bool got = isVideo ? video->pull(out.get()) : audio->pull(out.get());
            if (!got)
                return;
            const AVRational timeBase = isVideo ? video->outputTimeBase() : AVRational{1, m_settings.profile.audio.sampleRate};
            if (!queue.push(QueuedFrame{isVideo, std::move(out), timeBase})) {
                m_cancelReading.store(true);
                return;
            }
        }
    };
    auto makeVideoChain = [&](const AVFrame* frame) {
        const CropMargins& crop = m_settings.crop;
        if (crop.left + crop.right >= frame->width || crop.top + crop.bottom >= frame->height)
            throw EngineError("The cropping margins leave nothing of the " + std::to_string(frame->width) + " x "
                              + std::to_string(frame->height) + " picture of " + m_settings.inputPath + ".");
        video.emplace(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                      frame->sample_aspect_ratio, crop, m_settings.profile.video);
    };

    const auto onVideo = [&](AVFrame* frame, int64_t timeUs) {
        if (!video)
            makeVideoChain(frame);
        if (timeUs <= markInUs) {
            pending.reset(av_frame_clone(frame));
            return;
        }
        if (pending) {
            video->push(pending.get(), 0);
            pending.reset();
        }
        video->push(frame, timeUs - markInUs);
        forward(true);
    };
    const auto onAudio = [&](AVFrame* frame, int64_t timeUs) {
        const int64_t durationUs = frame->sample_rate > 0 ? av_rescale(frame->nb_samples, AV_TIME_BASE, frame->sample_rate) : 0;
        if (timeUs + durationUs <= markInUs)
            return;
        audio->push(frame, timeUs - markInUs);
        forward(false);
    };

    const InputDecoder::End end = decoder.run(m_cancelReading, onVideo, onAudio);
    if (end == InputDecoder::End::Cancelled || m_cancelReading.load())
        return;
    checkWholeness(decoder, plan);
    if (video) {
        if (pending)
            video->push(pending.get(), 0);
        const int64_t endUs = lengthUs ? *lengthUs : std::max<int64_t>(decoder.videoReachedUs() - markInUs, 0);
        video->close(endUs);
        forward(true);
    }
    if (audio) {
        audio->close();
        forward(false);
    }
}

EncodeJob::Analysis EncodeJob::runAnalysisPass()
{
    PassPlan plan;
    plan.video = m_settings.encodeVideo && m_settings.videoPrePass;
    plan.audio = m_settings.encodeAudio && m_settings.audioPrePass;

    std::optional<StreamEncoder> videoEncoder;
    if (plan.video) {
        VideoEncoderSettings settings;
        settings.width = m_settings.profile.video.width;
        settings.height = m_settings.profile.video.height;
        settings.frameRate = frameRateOf(m_settings.profile.video.frameRate);
        settings.bitRate = planRates(m_settings.profile).videoBitRate;
        settings.constantRate = m_settings.profile.mode == RateControl::CBR;
        settings.pass = VideoPass::Analysis;
        videoEncoder.emplace(StreamEncoder::video(settings));
    }

    Analysis analysis;
    float peak = 0.0f;
    const auto discard = [](AVPacket*) {};
    runPass(plan, [&](QueuedFrame& item) {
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
    const RatePlan rates = planRates(profile);
    AsfWriter writer(m_settings.temporaryOutputFd, m_settings.outputPath, m_statistics, rates.packetSize);
    const bool twoPass = !analysis.videoStatistics.empty();

    std::optional<StreamEncoder> video;
    std::optional<StreamEncoder> audio;
    int videoStream = -1;
    int audioStream = -1;
    if (m_settings.encodeVideo) {
        VideoEncoderSettings settings;
        settings.width = profile.video.width;
        settings.height = profile.video.height;
        settings.frameRate = frameRateOf(profile.video.frameRate);
        settings.bitRate = rates.videoBitRate;
        settings.constantRate = profile.mode == RateControl::CBR;
        settings.pass = twoPass ? VideoPass::Final : VideoPass::Single;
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
    m_statistics.reset(profile.audienceBitRate);
    writer.begin();
    m_outputWritten = true;

    const auto writeVideo = [&](AVPacket* packet) { writer.write(packet, videoStream, video->context()->time_base); };
    const auto writeAudio = [&](AVPacket* packet) { writer.write(packet, audioStream, audio->context()->time_base); };

    PassPlan plan;
    plan.video = m_settings.encodeVideo;
    plan.audio = m_settings.encodeAudio;
    plan.audioGain = analysis.audioGain;
    plan.audioFrameSize = audio ? audio->context()->frame_size : 0;
    int64_t videoFrames = 0;
    runPass(plan, [&](QueuedFrame& item) {
        StreamEncoder& encoder = item.video ? *video : *audio;
        // The rate control of the final pass knows exactly the pictures of the analysis.
        if (item.video && twoPass && videoFrames >= analysis.videoFrames)
            return;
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
    if (video)
        video->encode(nullptr, writeVideo);
    if (audio)
        audio->encode(nullptr, writeAudio);
    writer.finish();
}

} // namespace moraengine
