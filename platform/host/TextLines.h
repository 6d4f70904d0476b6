#pragma once

#include "platform/host/FileSystemObject.h"

#include <QByteArray>
#include <QStringList>

// The lines of a text file without their ends; a line ends at CR LF or at LF. UTF-8 text
// (a leading byte-order mark is dropped); anything that is not valid UTF-8 is read as
// Latin-1, the way older files were written.
QStringList splitTextLines(const QByteArray& content);

// A text stream over lines read in full when the file was opened.
class LinesTextStream : public TextStream {
public:
    LinesTextStream(QStringList lines, QString windowsPath)
        : m_lines(std::move(lines)), m_windowsPath(std::move(windowsPath)) {}

    QString ReadLine() override;
    bool AtEndOfStream() const override;
    void Close() override;

private:
    QStringList m_lines;
    QString m_windowsPath;
    qsizetype m_next = 0;
    bool m_closed = false;
};
