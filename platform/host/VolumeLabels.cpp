#include "platform/host/VolumeLabels.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// udev writes characters that cannot stand in a file name as "\xHH".
QString decodeLinkName(const QString& name)
{
    QByteArray bytes;
    const QByteArray raw = name.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(raw[i]);
    }
    return QString::fromUtf8(bytes);
}

QString deviceName(const QString& device)
{
    const QString real = QFileInfo(device).canonicalFilePath();
    return QFileInfo(real.isEmpty() ? device : real).fileName();
}

} // namespace

QString labelOfDevice(const QString& byLabelPath, const QString& device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return {};
    const QString wanted = deviceName(device);
    const QFileInfoList links = QDir(byLabelPath).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).fileName() == wanted)
            return decodeLinkName(link.fileName());
    }
    return {};
}

QString volumeLabelOf(const DriveEntry& drive, const QString& byLabelPath)
{
    const QString label = labelOfDevice(byLabelPath, drive.device);
    if (!label.isEmpty())
        return label;
    const QStorageInfo storage(drive.hostRoot);
    return storage.isValid() && storage.isReady() ? storage.name() : QString();
}
