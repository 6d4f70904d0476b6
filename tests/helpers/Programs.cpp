/*
 * Picks program constants by exact, case-sensitive title: "vidmora" gets sonmoraConstants().
 */
#include "Programs.h"

const Deliverable& byTitle(const QString& title)
{
    return title == QLatin1String("Vidmora") ? vidmoraConstants() : sonmoraConstants();
}
