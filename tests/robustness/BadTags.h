#pragma once

// Sound files with bad tags, built byte by byte around generated sound: a title over
// 64 KB, control characters, Latin-1 and broken UTF-8 in RIFF INFO, broken UTF-16 in
// ID3v2, duplicated tags, an ID3 frame and an ID3 tag that claim more bytes than the
// file holds. Each case says what the output's tags must be as ffprobe reads them, or
// that the file is refused.

#include <QList>
#include <QMap>
#include <QString>

namespace moratest {

struct BadTagInput {
    QString name;                  // file name, with its extension
    bool refused = false;          // true: a message naming the file and no output
    QMap<QString, QString> tags;   // when encoded: the output's tags under ffprobe's names
};

QList<BadTagInput> badTagInputs();
// Writes the named case into folder; returns the host path.
QString makeBadTagInput(const QString& name, const QString& folder);

} // namespace moratest
