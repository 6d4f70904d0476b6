#pragma once

#include "conversion/FileEncoder.h"

#include <QByteArray>
#include <QList>

#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for, before any file or profile is looked at.
struct ConvertOptions {
    enum class Action { Convert, ListProfiles, Help, Version };
    Action action = Action::Convert;

    QString profile;                 // a name of the collection, or a .prx file
    int audioPrePass = 0;            // one-pass unless --two-pass
    int videoPrePass = 0;
    bool videoPrePassAsked = false;  // --two-pass=video: only a profile with video has one
    std::optional<FileSettings::Trim> trim;
    std::optional<moraengine::CropMargins> crop; // empty also for the preset "none"
    bool cropAsked = false;          // --crop given, "none" included
    QByteArray outputFolder;         // host path as given; empty: beside each source
    int jobs = 1;
    bool json = false;
    QList<QByteArray> files;         // host paths as given, byte for byte
};

// A command line that cannot be carried out as written; what() says why in one line.
struct UsageError {
    QString message;
};

// Reads the arguments after the program's name, as the system handed them over. Throws
// UsageError.
ConvertOptions parseConvertOptions(const QList<QByteArray>& arguments);

// The text of --help.
QString convertHelpText();
// What a usage error prints on standard error: its one line and where help is.
QString usageErrorText(const QString& message);
