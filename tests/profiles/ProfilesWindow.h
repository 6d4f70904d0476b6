#pragma once

#include "helpers/TestWindow.h"
#include "moraengine/ProfileData.h"
#include "helpers/MediaCheck.h"
#include "helpers/TestPrefix.h"

#include <QStringList>

// The real main window of TestWindow, shown, with the profile list's own steps: an entry
// picked as a user picks it, the list's entries.
class ProfilesWindow : public TestWindow {
public:
    explicit ProfilesWindow(const Deliverable& deliverable, Start start = Start::Load)
        : TestWindow(deliverable, start, View::Shown)
    {
    }

    // Opens the list and clicks the entry, as a user picks it. False when the list has no
    // such entry or the click did not reach it.
    bool pick(const QString& entry);
    QStringList entries();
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
