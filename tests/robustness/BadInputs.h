#pragma once

// The bad inputs that users' discs, cameras and cut-off copies produce, made by the
// tests from the generated media fixtures: empty files of every input extension, text
// named like a video, files cut short, files with flipped bytes, a VOB without sound, a
// WAV whose header gives a wrong length, streams that start 10 s late.
//
// Each case says which side of the line it falls on: refused (a message naming the
// file, no output) or damaged but decodable (an output and no message).

#include <QList>
#include <QString>

namespace moratest {

struct BadInput {
    QString name;       // file name, with the extension the user sees
    bool refused;       // true: a message and no output; false: an output and no message
    QString message;    // a part of the message when refused
    double minSeconds;  // when encoded: the output holds at least this much
};

// Every case of the corpus, in a fixed order; makeBadInput writes one of them.
QList<BadInput> badInputs();
// The corpus as a test's data table: columns name, refused, message, minSeconds.
void addBadInputRows();
// Writes the named case into folder (made once and copied; the fixture folder keeps
// the originals). Returns the host path.
QString makeBadInput(const QString& name, const QString& folder);

} // namespace moratest
