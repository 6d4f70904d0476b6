#include "BenchFixtures.h"

#include "ProcessRun.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace morabench {
namespace {

// Demanding pictures: a Mandelbrot zoom (fine detail that changes everywhere in every
// frame), a test card moving across it, and film grain, so that neither decoder nor
// encoder gets an easy frame.
std::string demandingPicture(int width, int height, const std::string& rate, int zoomSeconds)
{
    const int cardWidth = width / 3 / 8 * 8;
    const int cardHeight = height / 3 / 8 * 8;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return "mandelbrot=s=" + size + ":r=" + rate + ":end_pts=" + std::to_string(zoomSeconds) + "[bg];"
        + "testsrc2=s=" + std::to_string(cardWidth) + "x" + std::to_string(cardHeight) + ":r=" + rate + "[fg];"
        + "[bg][fg]overlay=x='mod(t*" + std::to_string(width / 8) + "\\," + std::to_string(width - cardWidth)
        + ")':y='mod(t*" + std::to_string(height / 10) + "\\," + std::to_string(height - cardHeight)
        + ")',noise=alls=6:allf=t,format=yuv420p";
}

// The demanding picture as interlaced camera material: drawn at the field rate, the card
// crossing fast, then every two moments woven into one picture of two fields (top first).
std::string interlacedPicture(int width, int height)
{
    const int cardWidth = width / 3 / 8 * 8;
    const int cardHeight = height / 3 / 8 * 8;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return "mandelbrot=s=" + size + ":r=50:end_pts=400[bg];"
        + "testsrc2=s=" + std::to_string(cardWidth) + "x" + std::to_string(cardHeight) + ":r=50[fg];"
        + "[bg][fg]overlay=x='mod(t*" + std::to_string(width / 2) + "\\," + std::to_string(width - cardWidth)
        + ")':y='mod(t*" + std::to_string(height / 10) + "\\," + std::to_string(height - cardHeight)
        + ")',noise=alls=6:allf=t,format=yuv420p,tinterlace=mode=interleave_top,setfield=tff";
}

// Sound like music under hiss: two gliding tones with tremolo, and pink noise.
std::string musicLikeSound(int sampleRate)
{
    const std::string rate = std::to_string(sampleRate);
    return "aevalsrc='0.25*sin(2*PI*(220+40*sin(2*PI*0.2*t))*t)+0.15*sin(2*PI*330*t)*sin(2*PI*1.5*t)"
           "|0.25*sin(2*PI*(277+30*sin(2*PI*0.3*t))*t)+0.15*sin(2*PI*440*t)*sin(2*PI*0.7*t)':s="
        + rate + "[tone];anoisesrc=a=0.04:c=pink:r=" + rate
        + ",pan=stereo|c0=c0|c1=c0[hiss];[tone][hiss]amix=inputs=2:normalize=0";
}

struct Recipe {
    std::string file;
    std::vector<std::string> arguments;  // ffmpeg's, up to the output's name
};

// folder: where an input that this one is made from lies (the long DVD repeats the short one).
Recipe recipeOf(Input input, const std::string& folder)
{
    switch (input) {
    case Input::Dvd60:
        return {"dvd-60s-v1.vob",
                {"-f", "lavfi", "-i", demandingPicture(720, 576, "25", 400), "-f", "lavfi", "-i", musicLikeSound(48000),
                 "-t", "60", "-target", "pal-dvd", "-b:v", "8000k", "-maxrate", "9000k", "-f", "vob"}};
    case Input::Vcd60:
        return {"vcd-60s-v1.dat",
                {"-f", "lavfi", "-i", demandingPicture(352, 240, "30000/1001", 400), "-f", "lavfi", "-i",
                 musicLikeSound(44100), "-t", "60", "-target", "ntsc-vcd", "-f", "vcd"}};
    case Input::Wav60:
        return {"sound-60s-v1.wav",
                {"-f", "lavfi", "-i", musicLikeSound(44100), "-t", "60", "-c:a", "pcm_s16le", "-f", "wav"}};
    case Input::DvdInterlaced60:
        return {"dvd-interlaced-60s-v1.vob",
                {"-f", "lavfi", "-i", interlacedPicture(720, 576), "-f", "lavfi", "-i", musicLikeSound(48000), "-t", "60",
                 "-target", "pal-dvd", "-b:v", "8000k", "-maxrate", "9000k", "-bf", "2", "-flags", "+ildct+ilme", "-top", "1",
                 "-aspect", "16:9", "-f", "vob"}};
    case Input::NtscFilm60:
        // Film at 24000/1001 pictures a second, spread over 30000/1001 interlaced ones by
        // repeating a field of every other picture (3:2 pulldown), coded as interlaced.
        return {"ntsc-film-60s-v1.vob",
                {"-f", "lavfi", "-i", demandingPicture(720, 480, "24000/1001", 400) + ",telecine=first_field=top:pattern=23",
                 "-f", "lavfi", "-i", musicLikeSound(48000), "-t", "60", "-target", "ntsc-dvd", "-b:v", "8000k",
                 "-maxrate", "9000k", "-bf", "2", "-flags", "+ildct+ilme", "-top", "1", "-aspect", "16:9", "-f", "vob"}};
    case Input::Dvd15Min:
        // The short DVD fifteen times over, encoded anew so that its clock runs on: the
        // zoom of the short one cannot simply go on, as deeper zooms take ever longer to draw.
        return {"dvd-15min-v2.vob",
                {"-stream_loop", "14", "-i", folder.empty() ? std::string() : ensureInput(folder, Input::Dvd60),
                 "-target", "pal-dvd", "-b:v", "8000k", "-maxrate", "9000k", "-f", "vob"}};
    }
    throw std::logic_error("unknown benchmark input");
}

} // namespace

std::string inputFileName(Input input)
{
    return recipeOf(input, std::string()).file;
}

std::string ensureInput(const std::string& folder, Input input)
{
    std::filesystem::create_directories(folder);
    const std::string path = (std::filesystem::path(folder) / inputFileName(input)).string();
    if (std::filesystem::exists(path))
        return path;
    const Recipe recipe = recipeOf(input, folder);

    std::fprintf(stderr, "making %s with the ffmpeg program...\n", path.c_str());
    const std::string partial = path + ".part";
    std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    arguments.insert(arguments.end(), recipe.arguments.begin(), recipe.arguments.end());
    arguments.push_back(partial);
    try {
        runOrThrow(arguments);
    } catch (...) {
        std::filesystem::remove(partial);
        throw;
    }
    std::filesystem::rename(partial, path);
    return path;
}

} // namespace morabench
