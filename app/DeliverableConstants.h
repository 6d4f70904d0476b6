#pragma once

#include <QString>
#include <QStringList>

// Everything that tells the two programs apart. The window reads these by name;
// hasVideo marks the features that only the video program has (cropping and the
// choice of pre-processing streams, the video source of the source group).
struct Deliverable {
    QString ProductTitle;
    QString OutputExtension;
    QString AltOutputSuffix;
    QString InputPattern;
    QString SettingsFileName;
    QString ProfileSectionKey;
    QString ProfileFamily;
    QString CompanionProgram;
    bool hasVideo = false;

    // The six shipped profile files, "<family> <level> <mode>.prx", in copy order.
    QStringList shippedProfileFiles() const;
};

// One of these is linked into each program; tests link both.
const Deliverable& vidmoraConstants();
const Deliverable& sonmoraConstants();
