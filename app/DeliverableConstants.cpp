/*
 * Puts the profile file names together from ProfileFamily, level and mode: with the family "X" the
 * first name is "X High CBR.prx" in both programs.
 */
#include "app/DeliverableConstants.h"

QStringList Deliverable::shippedProfileFiles() const
{
    // The order in which the profile setup copies them.
    const QStringList order = hasVideo
        ? QStringList{"High CBR", "Low CBR", "Medium CBR", "High VBR", "Low VBR", "Medium VBR"}
        : QStringList{"High CBR", "High VBR", "Medium CBR", "Medium VBR", "Low CBR", "Low VBR"};
    QStringList files;
    for (const QString& levelAndMode : order)
        files.append(ProfileFamily + QLatin1Char(' ') + levelAndMode + QStringLiteral(".prx"));
    return files;
}
