#pragma once

// mora-convert run as its user runs it: a process of its own over a test prefix (its
// XDG_DATA_HOME holds "mora", a link to the prefix), with what it printed and its exit
// status kept for the test.

#include "helpers/TestPrefix.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

struct CommandResult {
    int exitStatus = -1;
    QString out;
    QString err;
    QByteArray outBytes;   // standard output as it came (runBytes)
    // The lines of standard output read as JSON objects (for --json).
    QList<QJsonObject> events() const;
    QStringList errLines() const;
};

class ConvertCommand {
public:
    // Over a prefix of its own, with the shipped profiles set up.
    ConvertCommand();
    // Over a prefix made elsewhere (a window's), which must outlive this object.
    explicit ConvertCommand(const moratest::TestPrefix& prefix);

    const moratest::TestPrefix& prefix() const { return *m_prefix; }
    // A folder for the test's sources and outputs (host path).
    QString workFolder() const { return m_work.path(); }
    QString workFile(const QString& name) const { return m_work.filePath(name); }

    // Runs the command to its end.
    CommandResult run(const QStringList& arguments) const;
    // Runs it with arguments as bytes, as a shell hands over names that are not UTF-8.
    CommandResult runBytes(const QList<QByteArray>& arguments) const;
    // Runs it with its standard output going into the file (such as /dev/full); out stays
    // empty.
    CommandResult runWithOutputInto(const QString& file, const QStringList& arguments) const;
    // Runs it and calls onEvent for each JSON line as it comes, with the running process,
    // until the process ends.
    CommandResult runWatching(const QStringList& arguments,
                              const std::function<void(const QJsonObject&, QProcess&)>& onEvent) const;

private:
    void start(QProcess& process, const QStringList& arguments) const;

    std::unique_ptr<moratest::TestPrefix> m_ownPrefix;
    const moratest::TestPrefix* m_prefix;
    QTemporaryDir m_data;
    QTemporaryDir m_work;
};
