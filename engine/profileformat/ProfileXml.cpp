/*
 * Turns profiles into .prx XML and back. Both readers load a document, let profileFromDocument
 * check its structure and attributes, settle the name, and then have checkUsable apply the limits.
 * Saving applies the same limits first, then serializes to a string and hands that to a
 * WorkingFile, which replaces the target in one step. Problems with the XML, the values or the
 * writing reach callers as ProfileFormatError.
 */
#include "moraengine/ProfileFormat.h"
#include "moraengine/WorkingFile.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace moraengine {
namespace {

constexpr const char* kRootElement = "encoderProfile";
constexpr int kFormatVersion = 1;

// The whole attribute must be a number: "320px", " 320" and "+320" all fail, as do figures too
// large for an int. A missing attribute reads as empty text and fails too. Negative numbers pass
// here and are left to profileProblem.
int requiredInt(const pugi::xml_node& node, const char* attribute)
{
    const pugi::xml_attribute attr = node.attribute(attribute);
    const std::string text = attr.value();
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!attr || text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw ProfileFormatError(std::string("<") + node.name() + "> needs a whole number in \"" + attribute + "\"");
    return value;
}

// std::from_chars expects a point whatever the locale, so "29.97" reads the same everywhere. It
// also accepts "inf" and "nan", which the isfinite test turns away.
double requiredNumber(const pugi::xml_node& node, const char* attribute)
{
    const pugi::xml_attribute attr = node.attribute(attribute);
    const std::string text = attr.value();
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!attr || text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw ProfileFormatError(std::string("<") + node.name() + "> needs a number in \"" + attribute + "\"");
    return value;
}

std::string numberText(double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Checks the structure only. The name may come back empty and figures may be out of range, so
// callers must still settle the name and call checkUsable.
ProfileData profileFromDocument(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.child(kRootElement);
    if (!root)
        throw ProfileFormatError(std::string("the root element is not <") + kRootElement + ">");
    // A missing or non-numeric version counts as 0 and is refused like any other version.
    if (root.attribute("formatVersion").as_int(0) != kFormatVersion)
        throw ProfileFormatError("the format version is not " + std::to_string(kFormatVersion));

    ProfileData profile;
    // child_value gives empty text for a missing element, so a missing <name> and an empty one
    // look the same to the callers.
    profile.name = root.child_value("name");
    profile.description = root.child_value("description");

    const pugi::xml_node audience = root.child("audience");
    if (!audience)
        throw ProfileFormatError("<audience> is missing");
    profile.audienceBitRate = requiredInt(audience, "bitRate");
    // There is no default, and case counts: "cbr" or a missing mode is refused.
    const std::string mode = audience.attribute("mode").value();
    if (mode == "CBR")
        profile.mode = RateControl::CBR;
    else if (mode == "VBR")
        profile.mode = RateControl::VBR;
    else
        throw ProfileFormatError("<audience> mode must be CBR or VBR");

    // Without the element hasVideo stays false; with it, all attributes but fit are required.
    if (const pugi::xml_node video = root.child("video")) {
        profile.hasVideo = true;
        profile.video.width = requiredInt(video, "width");
        profile.video.height = requiredInt(video, "height");
        profile.video.frameRate = requiredNumber(video, "frameRate");
        profile.video.bitRate = requiredInt(video, "bitRate");
        // Without the choice the picture keeps its shape, as in every shipped profile.
        const std::string fit = video.attribute("fit").as_string("keep");
        // The default covers only a missing attribute; fit="" is an error.
        if (fit == "keep")
            profile.video.fit = PictureFit::KeepShape;
        else if (fit == "stretch")
            profile.video.fit = PictureFit::Stretch;
        else
            throw ProfileFormatError("<video> fit must be keep or stretch");
    }
    if (const pugi::xml_node audio = root.child("audio")) {
        profile.hasAudio = true;
        profile.audio.bitRate = requiredInt(audio, "bitRate");
        profile.audio.sampleRate = requiredInt(audio, "sampleRate");
        profile.audio.channels = requiredInt(audio, "channels");
    }
    return profile;
}

// Call this once the name is settled, since profileProblem refuses an empty one.
void checkUsable(ProfileData& profile)
{
    const std::string problem = profileProblem(profile);
    if (!problem.empty())
        throw ProfileFormatError(problem);
}

} // namespace

// Text has no file name to fall back on, so a profile without a name is an error here, unlike in
// readProfileFile.
ProfileData parseProfile(const std::string& xmlText)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(xmlText.data(), xmlText.size());
    if (!result)
        throw ProfileFormatError(std::string("not well-formed XML: ") + result.description());
    ProfileData profile = profileFromDocument(document);
    if (profile.name.empty())
        throw ProfileFormatError("the profile has no name");
    checkUsable(profile);
    return profile;
}

ProfileData readProfileFile(const std::string& path)
{
    // The errors thrown inside are fragments, and the handler below wraps them into one sentence
    // with the path, such as "The profile file a.prx is not valid: <audience> is missing."
    try {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_file(path.c_str());
        // Kept apart from the parse errors, so that a missing file is not reported as bad XML.
        if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error)
            throw ProfileFormatError("the file cannot be read");
        if (!result)
            throw ProfileFormatError(std::string("not well-formed XML: ") + result.description());
        ProfileData profile = profileFromDocument(document);
        // "/profiles/Low.prx" gives "Low". This has to come before checkUsable, which would refuse
        // the empty name.
        if (profile.name.empty())
            profile.name = std::filesystem::path(path).stem().string();
        checkUsable(profile);
        return profile;
    } catch (const ProfileFormatError& e) {
        throw ProfileFormatError("The profile file " + path + " is not valid: " + e.what() + ".");
    }
}

// Does not check the profile; saveProfileFile does that before it calls this.
std::string serializeProfile(const ProfileData& profile)
{
    pugi::xml_document document;
    // Without a declaration node pugixml would write one of its own, which names no encoding.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    pugi::xml_node root = document.append_child(kRootElement);
    root.append_attribute("formatVersion") = kFormatVersion;
    root.append_child("name").text() = profile.name.c_str();
    root.append_child("description").text() = profile.description.c_str();

    pugi::xml_node audience = root.append_child("audience");
    audience.append_attribute("bitRate") = profile.audienceBitRate;
    audience.append_attribute("mode") = profile.mode == RateControl::CBR ? "CBR" : "VBR";

    if (profile.hasVideo) {
        pugi::xml_node video = root.append_child("video");
        video.append_attribute("width") = profile.video.width;
        video.append_attribute("height") = profile.video.height;
        // Goes through numberText because pugixml's own conversion of a double can write 29.97 as
        // 29.969999999999999.
        video.append_attribute("frameRate") = numberText(profile.video.frameRate).c_str();
        video.append_attribute("bitRate") = profile.video.bitRate;
        // Written even for the default, so the file states the choice outright.
        video.append_attribute("fit") = profile.video.fit == PictureFit::Stretch ? "stretch" : "keep";
    }
    if (profile.hasAudio) {
        pugi::xml_node audio = root.append_child("audio");
        audio.append_attribute("bitRate") = profile.audio.bitRate;
        audio.append_attribute("sampleRate") = profile.audio.sampleRate;
        audio.append_attribute("channels") = profile.audio.channels;
    }

    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void saveProfileFile(const std::string& path, const ProfileData& profile)
{
    // Checked before a working file is created, so a refused profile leaves the folder and any
    // earlier file as they were.
    const std::string problem = profileProblem(profile);
    if (!problem.empty())
        throw ProfileFormatError("The profile cannot be saved to " + path + ": " + problem + ".");
    const std::string text = serializeProfile(profile);
    try {
        WorkingFile file(path, WorkingKind::Saving, 0644);
        // The mode 0644 serves a new file; where the target exists, its permission bits are
        // carried over, since the rename puts a new file in its place.
        file.keepModeOf(path);
        file.write(text.data(), text.size());
        // If a step before the rename throws, the destructor removes the working file and the old
        // profile stays. A failed sync of the folder is reported as an error too, although the new
        // file is then already in place.
        file.replaceTarget();
    } catch (const WriteFailure& failure) {
        throw ProfileFormatError("The profile file " + path + " cannot be written: " + failure.what() + ".");
    }
}

} // namespace moraengine
