#pragma once

// Drives the engine through one file as the window does (set-up calls in the window's
// order, Start, wait for the stopped event) and records what happened.

#include "moraengine/EngineApi.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct RunOptions {
    std::optional<int> markIn;
    std::optional<int> markOut;
    bool videoPrePass = false;
    bool audioPrePass = false;
    bool crop = false;
    int cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    bool videoSource = true;
    bool audioSource = true;
    // Called every few milliseconds while the file encodes; may call stop().
    std::function<void(moraengine::Encoder&, const moraengine::Statistics&)> whileRunning;
};

struct RunResult {
    QString thrown;           // what a set-up call or Start threw
    std::vector<int> events;  // state events, in order
    QString lastError;
    moraengine::Statistics final;
    std::vector<moraengine::Statistics> samples;
    int64_t sourceDuration = -1;
};

class EngineHarness {
public:
    explicit EngineHarness(const QString& profilesFolder = QString());
    std::unique_ptr<moraengine::Encoder> makeEncoder() const;
    moraengine::ProfileData profile(const QString& name) const;

private:
    std::unique_ptr<moraengine::Engine> m_engine;
    std::string m_profiles;
};

RunResult encodeFile(moraengine::Encoder& encoder, const QString& input, const QString& output,
                     const moraengine::ProfileData& profile, const RunOptions& options = {});

// The six profiles of each program as shipped (their source folder).
QString shippedProfilesFolder();

// What the shipped profiles (and the built-in profiles the tests use) ask for, written out
// from the profile files: an output is checked against these, not against what the
// engine's own reader made of the files.
struct Asked {
    int audienceBitRate;
    int sampleRate;
    int channels;
    double frameRate;   // 0: sound only
};
// Ends the test program for a profile that has no worked values here.
Asked asked(const QString& profile);
