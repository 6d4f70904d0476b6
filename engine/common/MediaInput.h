#pragma once

// A media file opened for reading, and the one account of why one could not be.

#include "FfmpegPtr.h"

#include <string>

namespace moraengine {

// Why a file did not open as media with its streams found.
enum class OpenFailure {
    None,
    Missing,
    Folder,
    Empty,
    Unreadable,         // refused by the file system
    UnreadableStreams,  // opened, but its streams could not be worked out
    NotMedia,
};

// Who tells the user: the length probe speaks of "the file", the engine of "the input
// file", each in its own sentences.
enum class Teller { LengthProbe, Engine };

// Opens a file for reading with streams found; nullptr and why on failure. What the file
// system says of the path (missing, a folder, empty) is asked first, so that those are said
// plainly and not as a file of the wrong kind.
InputContextPtr openMediaInput(const std::string& path, OpenFailure& why);
// The same for a file already inspected: a failure now means the file changed since, and
// the caller says so in one sentence whatever the cause.
InputContextPtr openMediaInput(const std::string& path);

// The sentence the user sees for a file that did not open.
std::string openFailureText(OpenFailure why, const std::string& path, Teller teller);

// True for streams the engine can use as sound or picture.
bool isUsableAudioStream(const AVStream* stream);
bool isUsableVideoStream(const AVStream* stream);

} // namespace moraengine
