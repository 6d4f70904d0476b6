#pragma once

// The .prx file format of the engine: one profile a file, UTF-8 XML.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <encoderProfile formatVersion="1">
//     <name>Rizuru ROR Low CBR</name>
//     <description>...</description>
//     <audience bitRate="192000" mode="CBR"/>            mode: CBR or VBR
//     <video width="320" height="240" frameRate="15" bitRate="160000" fit="keep"/>   optional
//            fit: keep (the picture keeps its shape, with black bars; the default) or
//            stretch (the picture fills the frame)
//     <audio bitRate="32000" sampleRate="22050" channels="2"/>            optional
//   </encoderProfile>
//
// Shared by the engine and the profile editor, so the rules live in one place.

#include "moraengine/ProfileData.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace moraengine {

class ProfileFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty when the profile can be encoded; otherwise why not, as a sentence.
std::string profileProblem(const ProfileData& profile);

// Throws ProfileFormatError for text that is not a valid profile.
ProfileData parseProfile(const std::string& xmlText);
std::string serializeProfile(const ProfileData& profile);

// Throws ProfileFormatError naming the file. A file without a <name> takes its stem.
ProfileData readProfileFile(const std::string& path);
// Writes beside the target and renames over it, so a reader never sees half a file.
void saveProfileFile(const std::string& path, const ProfileData& profile);

// The readable description; its first line is "Audience:" TAB total " Kbps".
std::string describeProfile(const ProfileData& profile);

// The engine's general-purpose profiles, listed before the folder's.
std::vector<ProfileData> builtinProfiles();
// Every well-formed .prx file of the folder, ordered by file name; others are left out.
std::vector<ProfileData> loadProfileFolder(const std::string& folder);

} // namespace moraengine
