#include "app/DeliverableConstants.h"

const Deliverable& vidmoraConstants()
{
    static const Deliverable constants{
        QStringLiteral("Vidmora"),
        QStringLiteral(".wmv"),
        QStringLiteral("_2.wmv"),
        QStringLiteral("*.mpeg;*.mpg;*.avi;*.dat;*.wmv;*.vob;*.wav"),
        QStringLiteral("\\profile.txt"),
        QStringLiteral("[profile]"),
        QStringLiteral("Rizuru ROR"),
        QStringLiteral("\\Sonmora.exe"),
        true,
    };
    return constants;
}
