#include "PassPipeline.h"

#include "AudioChain.h"
#include "EngineMessages.h"
#include "FaultSeam.h"
#include "InputDecoder.h"
#include "SilentSound.h"
#include "VideoChain.h"
#include "moraengine/EngineApi.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <thread>

#include <pthread.h>

namespace moraengine {
namespace {

// Reading may stop this much short of the expected end before the input counts as cut off.
constexpr int64_t kShortfallMinimumUs = 1'000'000;

// Each stage's thread carries its name, so that the processor time of each shows in the
// system's tools (top -H, perf); the decoder's own threads inherit the reader's.
void nameThisThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

// A stage's failure ends the pass: the other stages are woken and give up.
struct StageFailure {
    std::exception_ptr error;
};

} // namespace

PassPipeline::PassPipeline(const JobSettings& settings, const PassPlan& plan, std::atomic<bool>& cancel)
    : m_settings(settings), m_plan(plan), m_cancel(cancel)
{
}

void PassPipeline::run(const std::atomic<bool>& stop, const std::function<void(QueuedFrame&)>& consume)
{
    DecodedQueue decoded(kDecodedQueueCapacity);
    FrameQueue converted(kFrameQueueCapacity);
    auto giveUp = [&] {
        m_cancel.store(true);
        decoded.abort();
        converted.abort();
    };

    StageFailure readFailure;
    StageFailure convertFailure;
    auto stage = [&](StageFailure& failure, auto work) {
        return [&failure, &giveUp, work] {
            try {
                work();
            } catch (...) {
                failure.error = std::current_exception();
                giveUp();
            }
        };
    };
    std::thread reader;
    std::thread converter;
    try {
        reader = std::thread(stage(readFailure, [&] {
            nameThisThread("mora-reader");
            read(decoded);
            decoded.close();
        }));
        converter = std::thread(stage(convertFailure, [&] {
            nameThisThread("mora-converter");
            convert(decoded, converted);
            converted.close();
        }));
    } catch (...) {
        giveUp();  // no thread for the converter: the reader must not wait for it
        if (reader.joinable())
            reader.join();
        throw;
    }

    nameThisThread("mora-encoder");
    std::exception_ptr consumeError;
    try {
        while (std::optional<QueuedFrame> item = converted.pop()) {
            if (stop.load())
                break;
            consume(*item);
        }
    } catch (...) {
        consumeError = std::current_exception();
    }
    if (consumeError || stop.load())
        giveUp();
    reader.join();
    converter.join();
    if (consumeError)
        std::rethrow_exception(consumeError);
    if (stop.load())
        return;
    // The reader's failure is the cause when both failed: the converter only saw its end.
    if (readFailure.error)
        std::rethrow_exception(readFailure.error);
    if (convertFailure.error)
        std::rethrow_exception(convertFailure.error);
}

void PassPipeline::checkWholeness(const InputDecoder& decoder) const
{
    const std::string& path = m_settings.inputPath;
    if (m_plan.video && decoder.videoFrames() == 0)
        throw EngineError("The input file " + path + " is damaged: its picture cannot be decoded.");
    if (m_plan.audio && !m_plan.silentSound && decoder.audioFrames() == 0)
        throw EngineError("The input file " + path + " is damaged: its sound cannot be decoded.");
    const int64_t frames = decoder.videoFrames() + decoder.audioFrames();
    if (decoder.decodeErrors() >= 25 && decoder.decodeErrors() > frames)
        throw EngineError("The input file " + path + " is damaged: most of it cannot be decoded.");

    // The sound's analysis before a picture's encode: a sound that ends before the picture
    // is no sign of damage (it is carried on as silence); the encoding pass, which reads
    // the picture, finds a file that is cut short.
    if (!m_plan.video && m_settings.encodeVideo)
        return;
    const int64_t markInUs = m_settings.markInMs * 1000;
    const int64_t expectedEndUs = m_settings.endMs() * 1000;
    const int64_t reachedUs = m_plan.video ? decoder.videoReachedUs() : decoder.audioReachedUs();
    const int64_t toleranceUs = std::max(kShortfallMinimumUs, (expectedEndUs - markInUs) / 10);
    if (reachedUs + toleranceUs < expectedEndUs)
        throw EngineError(endsEarlyText(path, reachedUs, m_settings.sourceDurationMs * 1000));
}

void PassPipeline::read(DecodedQueue& decoded)
{
    InputDecoder::Request request;
    request.video = m_plan.video;
    request.audio = m_plan.audio && !m_plan.silentSound;
    request.markInUs = m_settings.markInMs * 1000;
    if (m_settings.markOutMs)
        request.markOutUs = *m_settings.markOutMs * 1000;
    request.maySeek = m_settings.timelineContinuous;
    if (m_plan.video) {
        const VideoSettings& video = m_settings.profile.video;
        request.outputFrameRate = frameRateOf(video.frameRate);
        request.outputPixelsPerSecond = static_cast<int64_t>(
            static_cast<double>(video.width) * video.height * av_q2d(request.outputFrameRate));
    }
    InputDecoder decoder(m_settings.inputPath, request);

    auto handOn = [&](bool video) {
        return [&, video](AVFrame* frame, int64_t timeUs) {
            faults::reach(FaultSite::Reading);
            FramePtr copy = makeFrame();
            av_frame_move_ref(copy.get(), frame);
            if (!decoded.push(DecodedFrame{video, std::move(copy), timeUs, 0}))
                m_cancel.store(true);
        };
    };
    const InputDecoder::End end = decoder.run(m_cancel, handOn(true), handOn(false));
    if (end == InputDecoder::End::Cancelled || m_cancel.load())
        return;
    checkWholeness(decoder);
    decoded.push(DecodedFrame{false, nullptr, 0, decoder.videoReachedUs()});
}

void PassPipeline::convert(DecodedQueue& decoded, FrameQueue& converted)
{
    const int64_t markInUs = m_settings.markInMs * 1000;
    std::optional<int64_t> lengthUs;
    if (m_settings.markOutMs)
        lengthUs = *m_settings.markOutMs * 1000 - markInUs;

    std::optional<VideoChain> video;
    std::optional<AudioChain> audio;
    std::optional<SilentSound> silence;
    if (m_plan.audio)
        audio.emplace(m_settings.profile.audio, m_plan.audioGain, lengthUs, m_plan.audioFrameSize);
    if (m_plan.audio && m_plan.silentSound)
        silence.emplace(m_settings.profile.audio);
    FramePtr pending;  // the last picture at or before the trim start

    auto forward = [&](bool isVideo) {
        for (;;) {
            FramePtr out = makeFrame();
            const bool got = isVideo ? video->pull(out.get()) : audio->pull(out.get());
            if (!got)
                return true;
            const AVRational timeBase = isVideo ? video->outputTimeBase() : AVRational{1, m_settings.profile.audio.sampleRate};
            if (!converted.push(QueuedFrame{isVideo, std::move(out), timeBase}))
                return false;
        }
    };
    auto makeVideoChain = [&](const AVFrame* frame) {
        const bool swapped = m_settings.turn.swapsSides;
        checkCropLeavesPicture(m_settings.crop, swapped ? frame->height : frame->width,
                               swapped ? frame->width : frame->height, m_settings.inputPath);
        video.emplace(*frame, m_settings.crop, m_settings.turn, m_settings.profile.video);
    };
    auto onVideo = [&](FramePtr& frame, int64_t timeUs) {
        if (!video)
            makeVideoChain(frame.get());
        if (timeUs <= markInUs) {
            pending = std::move(frame);
            return true;
        }
        faults::reach(FaultSite::PictureConversion);
        if (pending) {
            video->push(pending.get(), 0);
            pending.reset();
        }
        video->push(frame.get(), timeUs - markInUs);
        if (!forward(true))
            return false;
        if (!silence)
            return true;
        silence->fillTo(*audio, timeUs - markInUs);
        return forward(false);
    };
    auto onAudio = [&](AVFrame* frame, int64_t timeUs) {
        const int64_t durationUs = frame->sample_rate > 0 ? av_rescale(frame->nb_samples, AV_TIME_BASE, frame->sample_rate) : 0;
        if (timeUs + durationUs <= markInUs)
            return true;
        faults::reach(FaultSite::SoundConversion);
        audio->push(frame, timeUs - markInUs);
        return forward(false);
    };

    while (std::optional<DecodedFrame> item = decoded.pop()) {
        if (!item->frame) {
            // The input is done: the last picture lasts to the trim end or the input's end.
            const int64_t endUs = lengthUs ? *lengthUs : std::max<int64_t>(item->videoReachedUs - markInUs, 0);
            if (video) {
                if (pending)
                    video->push(pending.get(), 0);
                video->close(endUs);
                if (!forward(true))
                    return;
            }
            if (audio) {
                if (silence)
                    silence->fillTo(*audio, endUs);
                else if (video)
                    audio->padTo(endUs);   // a sound that ends early lasts to the picture's end
                audio->close();
                forward(false);
            }
            return;
        }
        const bool more = item->video ? onVideo(item->frame, item->timeUs) : onAudio(item->frame.get(), item->timeUs);
        if (!more)
            return;
    }
}

} // namespace moraengine
