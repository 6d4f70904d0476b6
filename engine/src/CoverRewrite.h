#pragma once

// Gives a finished output file its cover picture (AsfPicture.h) before the file takes its
// name: a new file beside it gets the grown header and, copied as they are, the data and
// the indexes. The new file replaces the old one only when it is whole, so a failure
// (a full disk, a header this cannot read) leaves the output as it was, without the
// picture.

#include "CoverPicture.h"

#include <string>

namespace moraengine {

// fd: the output, open for writing, complete. hiddenPath: the name it is linked under
// when complete (unnamed true: it has no name yet), or has (unnamed false). Returns the
// descriptor of the file with the picture, open for writing, which from now on stands in
// the old one's place (under hiddenPath when that one had it); the caller closes the old
// descriptor. Returns -1 when the picture could not be added: nothing has changed then.
// Throws std::bad_alloc, changing nothing, when there is no memory for the header or the
// copy.
int withCoverPicture(int fd, const std::string& hiddenPath, bool unnamed, const CoverPicture& cover);

} // namespace moraengine
