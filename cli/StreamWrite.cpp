/*
 * Sends bytes straight to the descriptor behind a stdio stream and keeps one failure number for
 * standard error and one for any other stream; once it is set, later writes to that stream are
 * dropped.
 */
#include "cli/StreamWrite.h"

#include <cerrno>
#include <unistd.h>

namespace {

int standardOutputFailure = 0;
int standardErrorFailure = 0;

int& failureOf(std::FILE* stream)
{
    return stream == stderr ? standardErrorFailure : standardOutputFailure;
}

} // namespace

void writeToStream(std::FILE* stream, const QByteArray& bytes)
{
    int& failure = failureOf(stream);
    if (failure != 0)
        return;
    const int fd = ::fileno(stream);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes no bytes sets no errno, so ENOSPC stands in for it; returning
            // also keeps the loop from spinning.
            failure = n < 0 ? errno : ENOSPC;
            return;
        }
        done += n;
    }
}

void writeLineToStream(std::FILE* stream, const QString& line)
{
    QByteArray bytes = line.toLocal8Bit();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    writeToStream(stream, bytes);
}

int streamFailure(std::FILE* stream)
{
    return failureOf(stream);
}
