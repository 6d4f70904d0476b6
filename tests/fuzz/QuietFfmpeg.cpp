// As in the programs: FFmpeg's commentary on damaged input is not printed. Linked into
// each target that runs FFmpeg's readers.
extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}
