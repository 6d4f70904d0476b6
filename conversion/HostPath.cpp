/*
 * Splits, joins, displays and looks up host paths as raw bytes, so a name that is not UTF-8 still
 * reaches the system calls unchanged. For display, shown may mix UTF-8 and Latin-1 within one
 * path, which cannot be undone; NameText keeps to one encoding for the whole name and remembers
 * which, so that bytes can turn text back.
 */
#include "conversion/HostPath.h"

#include <QStringDecoder>

#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostpath {

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype cut = path.lastIndexOf('/');
    if (cut < 0)
        return QByteArrayLiteral(".");
    if (cut == 0)
        return QByteArrayLiteral("/");
    return path.left(cut);
}

QByteArray nameOf(const QByteArray& path)
{
    // Without a separator lastIndexOf gives -1, so the cut is at 0 and the whole path is the name;
    // "a/" gives an empty name.
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray inFolder(const QByteArray& folder, const QByteArray& name)
{
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

QByteArray absolute(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char buffer[PATH_MAX];
    // When the working folder cannot be read, the path comes back still relative.
    if (!::getcwd(buffer, sizeof buffer))
        return path;
    QByteArray relative = path;
    while (relative.startsWith("./"))
        relative.remove(0, 2);
    return inFolder(QByteArray(buffer), relative);
}

QString shown(const QByteArray& path)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(path);
    if (!utf8.hasError())
        return text;
    // Byte by byte: the valid UTF-8 runs as text, every other byte as its Latin-1 character.
    text.clear();
    qsizetype at = 0;
    while (at < path.size()) {
        qsizetype length = 1;
        const uchar lead = uchar(path[at]);
        // The lead byte gives the length of the sequence; bytes outside this range start no UTF-8
        // character and stay at length 1. In 61 E9 62, E9 asks for three bytes at position 1, but
        // the path ends after two, so it is shown as the character U+00E9.
        if (lead >= 0xC2 && lead <= 0xF4)
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (lead >= 0x80 && length > 1 && at + length <= path.size()) {
            QStringDecoder piece(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = piece.decode(path.mid(at, length));
            if (!piece.hasError()) {
                text += decoded;
                at += length;
                continue;
            }
        }
        text += QChar(lead);
        ++at;
    }
    return text;
}

NameText::NameText(const QByteArray& name)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(name);
    if (decoder.hasError()) {
        utf8 = false;
        // Latin-1 gives each byte exactly one character, so bytes() can restore the name without
        // loss.
        text = QString::fromLatin1(name);
    }
}

QByteArray NameText::bytes(const QString& other) const
{
    return utf8 ? other.toUtf8() : other.toLatin1();
}

std::optional<FileIdentity> identityOf(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return std::nullopt;
    // Device and inode together identify a file, so two paths to it, such as hard links, compare
    // as the same.
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

bool nameTaken(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

bool isFile(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QByteArray entryIgnoringCase(const QByteArray& folder, const QByteArray& name)
{
    // A name that exists as written wins over entries that differ in case, and the folder need not
    // be read.
    if (nameTaken(inFolder(folder, name)))
        return name;
    const QString wanted = NameText(name).text.toCaseFolded();
    DIR* entries = ::opendir(folder.constData());
    if (!entries)
        return name;
    QByteArray found = name;
    while (const dirent* entry = ::readdir(entries)) {
        // The entry is copied because its buffer does not outlast the next readdir or closedir.
        const QByteArray candidate(entry->d_name);
        if (NameText(candidate).text.toCaseFolded() == wanted) {
            found = candidate;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

qint64 sizeOf(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 ? qint64(status.st_size) : -1;
}

} // namespace hostpath
