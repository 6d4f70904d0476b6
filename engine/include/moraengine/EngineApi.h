#pragma once

// The encoder product's own interface. The engine library (installed as WMEncEng.dll)
// exports one C symbol, MoraEngineCreate, that returns the Engine root object; everything
// else is reached through these abstract classes. Paths are host paths in UTF-8.
//
// Threading: the objects are meant for one caller thread (the window's). Start hands the
// work to the engine's own threads and returns at once, and so does Stop; state events
// are delivered to the StateListener on an engine thread, so a listener must only hand
// them on (queue them).
// Statistics may be read at any time from the caller thread.

#include "moraengine/CropMargins.h"
#include "moraengine/ProfileData.h"
#include "moraengine/WorkingFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace moraengine {

// Bumped whenever a class below changes shape; the binding refuses a library of another
// version instead of calling through a mismatched vtable.
inline constexpr int kInterfaceVersion = 3;

// Every failing call throws this; what() is a sentence a user can read, naming the file.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SourceType { Audio = 1, Video = 2 };

enum class EncoderState { Starting = 1, Running = 2, Paused = 3, Stopping = 4, Stopped = 5 };

struct Statistics {
    int64_t bytesWritten = 0;       // of the output file, 0 during a pre-processing pass
    // Of media in the output file; in a file with a pre-processing pass, both passes' work
    // in media time until the file is done (so that progress over time stays even).
    int64_t millisecondsWritten = 0;
    int32_t currentBitRate = 0;     // measured over the last seconds of output, bits/s
    int32_t referenceBitRate = 0;   // the profile's total, bits/s
};

class Source {
public:
    virtual ~Source() = default;
    virtual SourceType type() const = 0;
    virtual void setInput(const std::string& hostPath) = 0;
    virtual std::string input() const = 0;
    virtual void setMarkIn(int64_t milliseconds) = 0;
    virtual void setMarkOut(int64_t milliseconds) = 0;
    virtual void setPreProcessPass(int pass) = 0;       // 0 or 1
    virtual int64_t sourceDuration() const = 0;         // ms; throws before PrepareToEncode
    // Video only; pixels of the source picture, applied before scaling.
    virtual void setCroppingLeftMargin(int32_t pixels) = 0;
    virtual void setCroppingTopMargin(int32_t pixels) = 0;
    virtual void setCroppingRightMargin(int32_t pixels) = 0;
    virtual void setCroppingBottomMargin(int32_t pixels) = 0;
};

class SourceGroup {
public:
    virtual ~SourceGroup() = default;
    virtual std::string name() const = 0;
    virtual std::shared_ptr<Source> addSource(SourceType type) = 0;  // one of each type
    virtual void setProfile(const ProfileData& profile) = 0;
};

using StateListener = std::function<void(EncoderState)>;

class Encoder {
public:
    virtual ~Encoder() = default;  // stops a running encode and waits for it

    // The group collection: a second group of one name fails.
    virtual std::shared_ptr<SourceGroup> addSourceGroup(const std::string& name) = 0;
    virtual int sourceGroupCount() const = 0;
    virtual std::vector<ProfileData> profiles() const = 0;  // built-in ones, then the folder's

    virtual void setOutputFile(const std::string& hostPath) = 0;
    virtual std::string outputFile() const = 0;
    // Whether a finished output may replace a file that has its name by then (true until
    // set). A file ended by Stop never replaces one: it is a shorter file than the one
    // there. An output that may not replace what has its name is kept under a hidden name
    // in the output's folder instead, for the caller to name (keptOutputFile).
    virtual void setOutputReplaces(bool replaces) = 0;
    // A finished output may replace only this file, the one that had its name when the
    // caller chose the name: a file that another run has put there since stays, and the
    // output is kept aside as above. setOutputReplaces(false) ends this.
    virtual void setOutputReplacesOnly(const FileStamp& file) = 0;
    // After a file: the hidden file its output was kept in because its name was taken;
    // empty when the output took its name or none was written.
    virtual std::string keptOutputFile() const = 0;
    // After a file: where its output now is (its own name, or the kept file); empty when
    // the file wrote none (a failure, or a Stop before anything was written).
    virtual std::string writtenOutputFile() const = 0;

    virtual void prepareToEncode() = 0;  // opens the inputs and checks the set-up
    virtual void start() = 0;            // returns at once; events 1, 2, 4, 5 follow
    // Requests the end of the file and returns at once; the Stopped event follows once
    // the file is whole and in place. Fails when idle.
    virtual void stop() = 0;
    virtual void reset() = 0;            // stops, waits for the end, and leaves no source group
    virtual Statistics statistics() const = 0;
    virtual EncoderState state() const = 0;
    // The failure that ended the last file, empty when it finished or was stopped, and
    // empty too until its Stopped event (as keptOutputFile is).
    virtual std::string lastError() const = 0;

    // Called on an engine thread; replace with an empty function before the listener dies.
    virtual void setStateListener(StateListener listener) = 0;
};

class ProfileManager {
public:
    virtual ~ProfileManager() = default;
    // Lines describing the profile; the first line is "Audience:" TAB total " Kbps".
    virtual std::string profileDetails(const std::string& profileName, int flags) const = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual int interfaceVersion() const = 0;
    // profilesFolder: the folder of .prx files; empty means "Profiles" beside the library.
    virtual std::unique_ptr<Encoder> createEncoder(const std::string& profilesFolder) = 0;
    virtual std::unique_ptr<ProfileManager> createProfileManager(const std::string& profilesFolder) = 0;
};

} // namespace moraengine

// The one exported symbol. The caller owns the returned object (delete it).
extern "C" moraengine::Engine* MoraEngineCreate();
using MoraEngineCreateFunction = moraengine::Engine* (*)();
inline constexpr const char* kMoraEngineFactorySymbol = "MoraEngineCreate";
