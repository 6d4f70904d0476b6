#pragma once

#include "conversion/FileSetup.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for, before any file or profile is looked at.
struct ConvertOptions {
    enum class Action { Convert, ListProfiles, Help, Version };
    Action action = Action::Convert;

    QString profile;                 // a name of the collection, or a .prx file
    PrePasses prePasses;             // one-pass unless --two-pass
    bool videoPrePassAsked = false;  // --two-pass=video: only a profile with video has one
    std::optional<TrimSeconds> trim;
    std::optional<CropMargins> crop; // empty also for the preset "none"
    bool cropAsked = false;          // --crop given, "none" included
    QString outputFolder;            // host path; empty: beside each source
    int jobs = 1;
    bool json = false;
    QStringList files;               // host paths as given
};

// A command line that cannot be carried out as written; what() says why in one line.
struct UsageError {
    QString message;
};

// Reads the arguments after the program's name. Throws UsageError.
ConvertOptions parseConvertOptions(const QStringList& arguments);

// The text of --help.
QString convertHelpText();
