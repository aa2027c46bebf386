/*
 * Writes the reason to standard error and aborts: no unwinding, no destructors, no exit handlers.
 */
#include "architecture/presentation/ProgrammingError.h"

#include <cstdio>
#include <cstdlib>

namespace Architecture::presentation {

void programmingError(const char* message) noexcept
{
    std::fprintf(stderr, "Fatal error: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

} // namespace Architecture::presentation
