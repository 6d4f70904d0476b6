/*
 * Supplies the fixed values of the video deliverable, built once on the first call, with extension
 * and suffix taken from videoOutputKind.
 */
#include "app/DeliverableConstants.h"
#include "conversion/OutputKind.h"

const Deliverable& vidmoraConstants()
{
    // The order must match Deliverable, as nothing names the values here.
    static const Deliverable constants{
        QStringLiteral("Vidmora"),
        videoOutputKind().extension,
        videoOutputKind().altSuffix,
        QStringLiteral("*.mpeg;*.mpg;*.avi;*.dat;*.wmv;*.vob;*.wav"
                       ";*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.ts;*.m2ts;*.mts;*.3gp;*.flv;*.ogv"),
        QStringLiteral("\\profile.txt"),
        QStringLiteral("[profile]"),
        QStringLiteral("Rizuru ROR"),
        QStringLiteral("\\Sonmora.exe"),
        true,
    };
    return constants;
}
