/*
 * Lists, reads and writes host files for tests, and lays out settings files. Settings text passes
 * from settingsLines through settingsBytes to settingsFileBytes, whose result writeSettingsFile
 * stores, so expected and written bytes share one layout. A failed read or write gives a fallback
 * in contentOf, an exception in the whole-file functions and the end of the process in
 * writeSettingsFile.
 */
#include "TestFiles.h"

#include <stdexcept>

#include <QFile>
#include <QLockFile>

QStringList filesIn(const QString& folder, QDir::Filters also)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | also, QDir::Name);
}

QStringList everyEntryIn(const QString& folder)
{
    return filesIn(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray contentOf(const QString& hostPath, const QByteArray& whenMissing)
{
    QFile file(hostPath);
    // An empty file gives empty bytes, not whenMissing; pass a distinct whenMissing to tell the
    // two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : whenMissing;
}

QString madeOnce(const QString& path, const QString& partial, const std::function<void(const QString& partial)>& make)
{
    if (QFile::exists(path))
        return path;  // it only ever appears whole, by the rename below
    QLockFile lock(path + QStringLiteral(".lock"));
    // A lock is taken over only when the program that holds it has gone, never for its
    // age: making the longest fixture takes more than the default half minute.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("cannot lock " + path.toStdString());
    if (QFile::exists(path))
        return path;  // made by another test program while this one waited
    // A maker that threw or died may have left its partial file; the lock is held here, so nobody
    // else is writing it.
    QFile::remove(partial);
    make(partial);
    // Keep partial on the same file system as path: QFile::rename otherwise falls back to copying,
    // and the unlocked check above could see an incomplete file.
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot keep " + path.toStdString());
    return path;
}

QString withLocaleDecimals(QString text, const QLocale& locale)
{
    // Replaces every '.', so pass a lone number: with a decimal comma "1.5" becomes "1,5".
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

QStringList settingsLines(const QString& profileKey, const QString& profileName, const QString& recalc,
                          const QString& pass, const QString& firstRun)
{
    // Each empty string becomes the blank line between two sections.
    return {profileKey,          profileName, QString(), QStringLiteral("[recalc]"),  recalc, QString(),
            QStringLiteral("[pass]"), pass,   QString(), QStringLiteral("[FirstRun]"), firstRun};
}

QByteArray settingsBytes(const QStringList& lines)
{
    // Starts empty but not null, so no lines still give non-null bytes; {"a", ""} gives
    // "a\r\n\r\n".
    QByteArray bytes("");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QByteArray settingsFileBytes(const QString& profileKey, const QString& profileName, const QString& recalc,
                             const QString& pass, const QString& firstRun)
{
    return settingsBytes(settingsLines(profileKey, profileName, recalc, pass, firstRun));
}

void writeSettingsFile(const QString& hostPath, const QString& profileKey, const QString& profileName,
                       const QString& recalc, const QString& pass, const QString& firstRun)
{
    const QByteArray content = settingsFileBytes(profileKey, profileName, recalc, pass, firstRun);
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("Cannot write the settings file %s", qPrintable(hostPath));
}

QByteArray readWholeFile(const QString& hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + hostPath.toStdString());
    return file.readAll();
}

void writeWholeFile(const QString& hostPath, const QByteArray& data)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + hostPath.toStdString());
}
