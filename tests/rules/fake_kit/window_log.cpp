/*
 * Holds one process-wide log that all callers share.
 */
#include "window_log.h"

std::vector<std::string>& WindowLog()
{
    // Built on the first call; entries stay until a caller clears them.
    static std::vector<std::string> log;
    return log;
}
