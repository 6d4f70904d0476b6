#pragma once

#include "platform/host/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Host paths as the system spells them: bytes, not text. A name that is not UTF-8 is a
// name all the same; it is shown as well as it can be and handed on untouched.
namespace hostpath {

// "a/b/clip.mpg" -> "a/b"; "clip.mpg" -> "."; "/clip.mpg" -> "/".
QByteArray folderOf(const QByteArray& path);
// "a/b/clip.mpg" -> "clip.mpg".
QByteArray nameOf(const QByteArray& path);
// folder + "/" + name, without doubling the separator of "/".
QByteArray inFolder(const QByteArray& folder, const QByteArray& name);
// The path made absolute against the working folder, "." and ".." left as they stand (a
// link stays the user's name); a backslash is a character of a name like any other.
QByteArray absolute(const QByteArray& path);

// A path or name as the user reads it: UTF-8 where it is, each other byte as the
// character of that code (so nothing is dropped from a message).
QString shown(const QByteArray& path);

// A file name as text that the output naming can work on, and back to the very bytes.
struct NameText {
    explicit NameText(const QByteArray& name);
    QString text;
    bool utf8 = true;
    QByteArray bytes(const QString& other) const;
};

// The file at the path, links followed; empty when nothing is there.
std::optional<FileIdentity> identityOf(const QByteArray& path);
// Whether anything has the name, a dangling link included.
bool nameTaken(const QByteArray& path);
bool isFile(const QByteArray& path);
bool isFolder(const QByteArray& path);
// The entry of the folder that has the name, letter case aside (the first found when
// several do); the name itself when it is there as written or nowhere.
QByteArray entryIgnoringCase(const QByteArray& folder, const QByteArray& name);
// The size in bytes; -1 when it cannot be read.
qint64 sizeOf(const QByteArray& path);

} // namespace hostpath
