#pragma once

#include <QString>
#include <optional>

// A shared installation is the read-only folder that a system package puts the programs
// into (/usr/lib/vidmora):
//   <root>/             Vidmora, Sonmora, their shipped profiles (*.prx) and the settings
//                       files of a first start (profile.txt, profile2.txt)
//   <root>/encoder/     the encoder engine WMEncEng.dll and its profile editor WMProEdt
//   <root>/browser/     the browser launcher IEXPLORE.EXE
// Programs started from there work in the user's own prefix, which each start lays out
// from it (layOutPrefix). A prefix made by the source set-up holds the programs as plain
// files in "Program Files/Vidmora", which has no encoder/ folder, so it is never taken for
// a shared installation.
namespace sharedinstall {

// The root of the shared installation that holds programFolder (the folder of the running
// program, as the host reports it), or nothing when the program runs from a prefix or a
// build tree.
std::optional<QString> rootOf(const QString& programFolder);

// Lays out <prefix>/drive_c from the shared installation at root:
// - the Windows folder and the encoder's Profiles folder;
// - links to every program, library and shipped profile of the installation, in the
//   places the programs expect (C:\Program Files\Vidmora, the encoder folder, the
//   browser folder), so that a package upgrade reaches the prefix at once;
// - copies of the first-start settings files, only where no settings file exists.
// What is in the prefix already stays as it is, whoever put it there, except a link that
// points to nothing any more: where the installation still has a file of its name (the
// package moved), it is pointed at the installation again; a link into the installation
// to a file that the installation no longer has (a downgrade or an upgrade took it away)
// is removed. A link that points anywhere else stays, dangling or not. Adding only what is
// missing, it is safe to run at every start and by two programs starting at once. Throws
// PlatformError naming what could not be made or removed.
void layOutPrefix(const QString& root, const QString& prefix);

// What every program does first: when it runs from a shared installation (programFolder
// is the folder of the running program), lays out the user's prefix from it. A failure
// does not stop the start; it is handed back for the program to show, and whatever
// step needs the missing piece reports it again.
struct StartLayout {
    bool fromSharedInstallation = false;
    QString failure;   // empty when the prefix was laid out, or none was needed
};
StartLayout layOutForStart(const QString& programFolder, const QString& prefix);

// The user's prefix: "mora" in the XDG data folder (~/.local/share/mora).
QString userPrefix();

// Host folders inside a prefix.
QString programFolder(const QString& prefix);  // <prefix>/drive_c/Program Files/Vidmora
QString encoderFolder(const QString& prefix);  // <prefix>/drive_c/Program Files/Windows Media Components/Encoder

} // namespace sharedinstall
