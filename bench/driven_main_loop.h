#pragma once

// The main executor of a benchmark program that needs one: a run loop installed as the main
// executor on first use and driven by a thread of its own for the whole run (never destroyed).

#include "architecture/runtime/Executor.h"

#include <thread>

namespace BenchSupport {

inline Architecture::RunLoop& drivenMainLoop()
{
    static auto* loop = [] {
        auto* created = new Architecture::RunLoop();
        Architecture::setMainExecutor(created);
        std::thread([created] { created->run(); }).detach();
        return created;
    }();
    return *loop;
}

} // namespace BenchSupport
