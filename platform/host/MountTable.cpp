#include "platform/host/MountTable.h"

namespace {

// The kernel writes blanks, tabs, line feeds and backslashes in paths as "\ooo".
QString unescapeOctal(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(c);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

QList<MountEntry> parseMountInfo(const QByteArray& content)
{
    QList<MountEntry> entries;
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // id, parent id, major:minor, root, mount point, options, optional fields..., "-", type, source, super options
        const qsizetype separator = fields.indexOf(QByteArray("-"), 6);
        if (fields.size() < 7 || separator < 0 || separator + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.deviceId = QString::fromLatin1(fields[2]);
        entry.root = unescapeOctal(fields[3]);
        entry.mountPoint = unescapeOctal(fields[4]);
        entry.fsType = QString::fromLatin1(fields[separator + 1]);
        entry.source = unescapeOctal(fields[separator + 2]);
        // Either the mount itself or its file system may be read-only.
        QList<QByteArray> options = fields[5].split(',');
        if (separator + 3 < fields.size())
            options += fields[separator + 3].split(',');
        entry.readOnly = options.contains(QByteArray("ro"));
        entries.append(entry);
    }
    return entries;
}
