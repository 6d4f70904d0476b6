#include "app/DeliverableConstants.h"

const Deliverable& sonmoraConstants()
{
    static const Deliverable constants{
        QStringLiteral("Sonmora"),
        QStringLiteral(".wma"),
        QStringLiteral("_2.wma"),
        QStringLiteral("*.wav;*.mp3;*.mpeg;*.mpg;*.avi;*.dat;*.wmv;*.vob"),
        QStringLiteral("\\profile2.txt"),
        QStringLiteral("[profile2]"),
        QStringLiteral("Rizoze VOZ"),
        QStringLiteral("\\Vidmora.exe"),
        false,
    };
    return constants;
}
