/*
 * Prints the broken rule to stderr before aborting, so a misconfigured cache leaves a message.
 */
#include "architecture/core/AsyncResourceCache.h"

#include <cstdio>
#include <cstdlib>

namespace Architecture::detail {

void invalidResourceCacheConfiguration(const char* what) noexcept {
    std::fprintf(stderr, "AsyncResourceCache: %s\n", what);
    std::abort();
}

} // namespace Architecture::detail
