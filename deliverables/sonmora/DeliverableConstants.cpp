/*
 * Supplies the fixed values of the sound deliverable, built once on the first call; its extension
 * and suffix come from soundOutputKind, so they follow any change there.
 */
#include "app/DeliverableConstants.h"
#include "conversion/OutputKind.h"

const Deliverable& sonmoraConstants()
{
    // Values are matched by position, so their order matters.
    static const Deliverable constants{
        QStringLiteral("Sonmora"),
        soundOutputKind().extension,
        soundOutputKind().altSuffix,
        QStringLiteral("*.wav;*.mp3;*.mpeg;*.mpg;*.avi;*.dat;*.wmv;*.vob"
                       ";*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.ts;*.m2ts;*.mts;*.3gp;*.flv;*.ogv"
                       ";*.flac;*.m4a;*.aac;*.ogg;*.oga;*.opus;*.wma"),
        QStringLiteral("\\profile2.txt"),
        QStringLiteral("[profile2]"),
        QStringLiteral("Rizoze VOZ"),
        QStringLiteral("\\Vidmora.exe"),
        false,
    };
    return constants;
}
