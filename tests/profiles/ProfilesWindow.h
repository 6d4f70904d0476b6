#pragma once

#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "common/TestServices.h"
#include "moraengine/ProfileData.h"
#include "support/MediaCheck.h"
#include "support/TestPrefix.h"

#include <QStringList>
#include <memory>

// The real main window over a temporary prefix with the real engine installed, shown on
// the offscreen platform, with scripted message boxes, a set clock and a recording
// program starter. The program folder is C:\Program Files\Vidmora with the shipped
// profiles of both programs.
class ProfilesWindow {
public:
    enum class Start {
        Load,    // runs the window's load step: bound to the engine, the list filled
        Bare,    // only the file-system object and the system drive, as start-up sets them
    };

    explicit ProfilesWindow(const Deliverable& deliverable, Start start = Start::Load);
    ~ProfilesWindow();

    Form1& form() { return *m_form; }
    const moratest::TestPrefix& prefix() const { return m_prefix; }
    ScriptedMessageBoxes& boxes() { return m_boxes; }
    RecordingProgramStarter& starter() { return m_starter; }

    // Opens the list and clicks the entry, as a user picks it. False when the list has no
    // such entry or the click did not reach it.
    bool pick(const QString& entry);
    QStringList entries() const;

private:
    moratest::TestPrefix m_prefix;
    ScriptedMessageBoxes m_boxes;
    FakeClock m_clock;
    RecordingProgramStarter m_starter;
    Services m_services;
    std::unique_ptr<Form1> m_form;
};

// A profile with video and sound; bit rates in Kbps.
moraengine::ProfileData videoProfile(const QString& name, int width, int height, int videoKbps, int audioKbps);
// Writes the profile as a .prx file into a host folder.
void writeProfile(const QString& hostFolder, const QString& fileName, const moraengine::ProfileData& profile);

struct EncodeResult {
    QString error;              // the failure of the set-up or of the file; empty when it encoded
    int referenceBitRate = 0;   // the profile's total as the engine reports it, bits per second
    moratest::MediaFacts output;
};

// Encodes one file with the window's current binding: input on every source of "SG_1",
// output file, prepare, start, and waits for the stopped state.
EncodeResult encodeWithBinding(Form1& form, const QString& hostInput, const QString& hostOutput);
