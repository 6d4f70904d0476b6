#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// A file's figures while it is converted, as numbers: the window makes its read-outs of
// them its own way, the command its line and its JSON. Nothing here is cut to 16 bits.
struct FileProgress {
    QByteArray source;           // host path
    qint64 bytes = 0;            // of the output so far
    double mediaSeconds = 0.0;   // of media encoded so far (both passes of a two-pass file)
    double spanSeconds = 0.0;    // of media the file encodes in all: the source, or its trimmed part
    qint32 bitRate = 0;          // measured, bits per second; 0 while unknown
    qint32 referenceBitRate = 0; // the profile's, bits per second
    double elapsedSeconds = 0.0; // since the encoder started on the file
    // Known once some media is encoded: until then the file is being read.
    std::optional<double> percent;      // 0 to 100
    std::optional<double> secondsLeft;  // of working time, at the pace so far
};

// How a file ended.
struct FileOutcome {
    enum class Kind { Done, Stopped, Failed };
    Kind kind = Kind::Done;
    QByteArray source;          // host paths
    QByteArray output;          // empty when no output was written
    qint64 bytes = 0;
    double seconds = 0.0;       // the output's playing length
    QString message;            // why it failed
    QString note;               // the output took another name than the one first chosen
};
