#pragma once

#include <QString>

class DriveMap;
class MessageBoxes;
class Clock;
class ProgramStarter;

// The outside facilities a window works with. The program passes the real ones;
// tests pass a temporary drive map, scripted message boxes and a set clock.
struct Services {
    const DriveMap* drives = nullptr;
    MessageBoxes* boxes = nullptr;
    Clock* clock = nullptr;
    ProgramStarter* starter = nullptr;
    // The folder from which the program runs, as a Windows path without trailing "\".
    QString programFolder;
    // The Windows directory that GetWindowsDir reports; empty means the drive map's.
    QString windowsDirectoryOverride;
    // Address of the encoder's download page.
    QString encoderDownloadAddress =
        "http://www.microsoft.com/downloads/details.aspx?FamilyID=5691ba02-e496-465a-bba9-b2f1182cdf24&displaylang=en";
};
