#pragma once

// The encoder automation interface as the window's handlers use it. Objects are
// counted references (std::shared_ptr). Paths are Windows paths; the binding turns
// them into host paths through the drive map before they reach the engine.
// Every failing call throws PlatformError whose description names the file.

#include "platform/host/FileIdentity.h"

#include <QObject>
#include <QString>
#include <memory>

class DriveMap;

namespace wm {

enum SourceType { WMENC_AUDIO = 1, WMENC_VIDEO = 2 };

enum EncoderState {
    WMENC_ENCODER_STARTING = 1,
    WMENC_ENCODER_RUNNING = 2,
    WMENC_ENCODER_PAUSED = 3,
    WMENC_ENCODER_STOPPING = 4,
    WMENC_ENCODER_STOPPED = 5,
};

class WMEncProfile {
public:
    virtual ~WMEncProfile() = default;
    virtual QString Name() const = 0;
    // The profile's own description, as its author wrote it (may be empty or span lines).
    virtual QString Description() const = 0;
    // Whether the profile has a video stream (a .wmv) or sound only (a .wma).
    virtual bool HasVideo() const = 0;
};

class WMEncProfileCollection {
public:
    virtual ~WMEncProfileCollection() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<WMEncProfile> Item(int index) const = 0; // from 0
};

class WMEncSource {
public:
    virtual ~WMEncSource() = default;
    virtual void SetInput(const QString& path, const QString& scheme = QString(), const QString& init = QString()) = 0;
    virtual void setMarkIn(qint32 milliseconds) = 0;
    virtual void setMarkOut(qint32 milliseconds) = 0;
    virtual void setPreProcessPass(int pass) = 0;
    virtual qint32 SourceDuration() const = 0;  // milliseconds, after PrepareToEncode
    // Video sources only (pixels of the source picture).
    virtual void setCroppingLeftMargin(qint32 pixels) = 0;
    virtual void setCroppingTopMargin(qint32 pixels) = 0;
    virtual void setCroppingRightMargin(qint32 pixels) = 0;
    virtual void setCroppingBottomMargin(qint32 pixels) = 0;
};

class WMEncSourceGroup {
public:
    virtual ~WMEncSourceGroup() = default;
    virtual std::shared_ptr<WMEncSource> AddSource(int sourceType) = 0;
    virtual void setProfile(const std::shared_ptr<WMEncProfile>& profile) = 0;
};

class WMEncSourceGroupCollection {
public:
    virtual ~WMEncSourceGroupCollection() = default;
    virtual std::shared_ptr<WMEncSourceGroup> Add(const QString& name) = 0; // a second group of one name fails
};

class WMEncFile {
public:
    virtual ~WMEncFile() = default;
    virtual void setLocalFileName(const QString& path) = 0;
    virtual QString LocalFileName() const = 0;
    // Whether the finished file may replace a file that has its name by then; a file
    // ended by Stop never does. What may not replace is kept aside (KeptFileName).
    virtual void setReplacesExisting(bool replaces) = 0;
    // The finished file may replace only this one, the file its name held when the name
    // was chosen: what another run has put there since is kept, and so is this output,
    // aside (KeptFileName).
    virtual void setReplacesOnly(const FileStamp& file) = 0;
    // After a file: the hidden file in the output's folder that holds its output because
    // its name was taken; empty when the output took its name.
    virtual QString KeptFileName() const = 0;
    // After a file: where its output is (its name, or the kept file); empty when the file
    // wrote none.
    virtual QString WrittenFileName() const = 0;
};

// Fixed-point figures with four decimals: the raw integers are bytes and milliseconds,
// so ten times the value is kB and seconds.
struct ArchiveStatistics {
    qint64 ArchiveSizeRaw = 0;      // bytes written
    qint64 ArchiveDurationRaw = 0;  // milliseconds of media written
    double ArchiveSize() const { return ArchiveSizeRaw / 10000.0; }
    double ArchiveDuration() const { return ArchiveDurationRaw / 10000.0; }
};

struct OutputStatistics {
    qint32 CurrentBitRate = 0;    // measured, bits per second
    qint32 ReferenceBitRate = 0;  // the profile's total, bits per second
};

class WMEncStatistics {
public:
    virtual ~WMEncStatistics() = default;
    virtual ArchiveStatistics archiveStatistics() const = 0;
    virtual OutputStatistics outputStatistics() const = 0;
};

// The encoder object. Its state events arrive through the Qt event loop of the thread
// that created it (the window's thread), never on the engine's threads.
class WMEncoder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WMEncoder() override = default;

    virtual std::shared_ptr<WMEncSourceGroupCollection> SourceGroupCollection() = 0;
    virtual std::shared_ptr<WMEncProfileCollection> ProfileCollection() = 0;
    virtual std::shared_ptr<WMEncFile> File() = 0;
    virtual void PrepareToEncode(bool prepare) = 0;
    virtual void Start() = 0;   // returns at once; state events follow
    // Asks for the end of the file and returns at once; the stopped event follows once
    // the file is whole and in place. Fails when nothing is being encoded.
    virtual void Stop() = 0;
    virtual void Reset() = 0;   // leaves no source group
    virtual std::shared_ptr<WMEncStatistics> Statistics() = 0;
    // The description of the failure that ended the last file, empty when it did not fail;
    // known once the stopped event has come, as KeptFileName is.
    virtual QString LastError() const = 0;

signals:
    void OnStateChange(int enumState);
};

class WMEncProfileManager {
public:
    virtual ~WMEncProfileManager() = default;
    virtual QString ProfileDetails(const QString& profileName, int flags) = 0;
};

// Loads the engine file WMEncEng.dll of the encoder folder under strSystemDrive's
// program files through the drive map and creates an encoder. Throws
// PlatformError when the engine is missing or cannot be loaded.
std::shared_ptr<WMEncoder> CreateEncoder(const DriveMap& drives, const QString& systemDrive);
std::shared_ptr<WMEncProfileManager> CreateProfileManager(const DriveMap& drives, const QString& systemDrive);

// A profile read from a .prx file outside the encoder's collection, read the way the
// encoder reads the files of its Profiles folder; any encoder's source group takes it.
// Throws PlatformError naming the file when it cannot be read or is no profile.
std::shared_ptr<WMEncProfile> ReadProfileFile(const DriveMap& drives, const QString& windowsPath);

} // namespace wm
