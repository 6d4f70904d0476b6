#pragma once

#include <QString>

// The kind of file a run writes, and the name an output takes when the plain name would
// be its own source's: ".wmv" with "_2.wmv" for video, ".wma" with "_2.wma" for sound.
struct OutputKind {
    QString extension;
    QString altSuffix;
};

const OutputKind& videoOutputKind();
const OutputKind& soundOutputKind();
