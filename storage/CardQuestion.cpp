#include "storage/CardQuestion.h"

#include "conversion/NumberConversions.h"
#include "platform/services/MessageBoxes.h"

QString megabytesText(double bytes)
{
    return NumberConversions::twoDecimalsGrouped(bytes / 1024.0 / 1024.0);
}

QString cardQuestion(const QString& letter, const QString& volumeName, double totalBytes, double freeBytes)
{
    return joinLines({
        QStringLiteral("Drive: ") + letter,
        QStringLiteral("Volumename: ") + volumeName,
        QStringLiteral("Total size: ") + megabytesText(totalBytes) + QStringLiteral(" MB"),
        QStringLiteral("Free space: ") + megabytesText(freeBytes) + QStringLiteral(" MB"),
        QString(),
        QStringLiteral("Set this drive as output storage?"),
    });
}
