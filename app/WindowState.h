#pragma once

#include "platform/encoder/EncoderBinding.h"
#include "platform/host/FileSystemObject.h"

#include <QString>
#include <memory>
#include <optional>

// An optional whole number: empty until a value is given. Empty text counts as
// empty too, so the presets that set "empty text" reset it to std::nullopt.
using OptionalInt16 = std::optional<qint16>;

// The values that more than one handler of the main window uses. Every boolean
// starts false, every number 0, every reference none, every optional value empty.
struct WindowState {
    // Encoder binding.
    std::shared_ptr<wm::WMEncoder> Encoder;
    std::shared_ptr<wm::WMEncSourceGroupCollection> objSourceGroups;
    std::shared_ptr<wm::WMEncSourceGroup> objSourceGroup;
    std::shared_ptr<wm::WMEncSource> objVideoSource;   // the video program only
    std::shared_ptr<wm::WMEncSource> objAudioSource;
    std::shared_ptr<wm::WMEncProfileCollection> objProfiles;
    std::shared_ptr<wm::WMEncProfile> objProfile;

    // Services.
    std::unique_ptr<FileSystemObject> objFSO;
    std::shared_ptr<Drive> objDrive;

    // Encoding options.
    qint16 intAudioPrePass = 0;
    qint16 intVideoPrePass = 0;   // the video program only
    OptionalInt16 varMarkIn;
    OptionalInt16 varMarkOut;
    OptionalInt16 varCropTop;
    OptionalInt16 varCropBottom;
    OptionalInt16 varCropLeft;
    OptionalInt16 varCropRight;

    // Settings.
    QString strProfileName;       // optional text: empty when not read
    bool blnFirstRun = false;

    // Batch run.
    bool blnStopped = false;
    double dblPlayerDuration = 0.0;
    float sngFileStart = 0.0f;
    qint32 lngDuration = 0;
    qint16 intCount = 0;

    // Storage card, timer and folders.
    QString strStorage;           // optional text: drive letter of the card
    QString strSpace;             // empty text or a drive type code
    bool blnTimerSet = false;
};

// The four public values of the module that the folder dialog, the batch run and
// the profile installer read.
struct ModuleValues {
    QString strSourceFile;
    QString strOutputFile;
    QString strFolder;
    QString strSystemDrive;       // optional text: "C" or "D"
};
