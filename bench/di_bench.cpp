// Reading the dependency values in force, beside a plain mutex-guarded map lookup.
#include "architecture/di/Dependencies.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/runtime/Executor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

using namespace Architecture;

namespace {

// About as many keys as the application registers.
constexpr int kKeyCount = 200;

template <int N>
struct NumberedKey {
    using Value = std::shared_ptr<int>;
    static Value defaultValue() { return std::make_shared<int>(-N); }
};
using ReadKey = NumberedKey<kKeyCount / 2>;

template <int... N>
DependencyValues fill(std::integer_sequence<int, N...>)
{
    DependencyValues values;
    (values.set<NumberedKey<N>>(std::make_shared<int>(N)), ...);
    return values;
}

/// Binds a store of 200 values for the whole process, as the application's root scope does.
const DependencyContext& applicationContext()
{
    static const auto* context = new DependencyContext(fill(std::make_integer_sequence<int, kKeyCount>{}));
    return *context;
}

void BM_DependenciesCurrent(benchmark::State& state)
{
    Dependencies::withContext(applicationContext(), [&] {
        for (auto _ : state) {
            benchmark::DoNotOptimize(Dependencies::current());
        }
    });
}
BENCHMARK(BM_DependenciesCurrent)->ThreadRange(1, 4);

void BM_DependenciesCurrentReadOneKey(benchmark::State& state)
{
    Dependencies::withContext(applicationContext(), [&] {
        for (auto _ : state) {
            benchmark::DoNotOptimize(Dependencies::current().get<ReadKey>());
        }
    });
}
BENCHMARK(BM_DependenciesCurrentReadOneKey)->ThreadRange(1, 4);

void BM_DependencyAccessor(benchmark::State& state)
{
    Dependencies::withContext(applicationContext(), [&] {
        const Dependency<ReadKey> accessor;
        for (auto _ : state) {
            benchmark::DoNotOptimize(accessor());
        }
    });
}
BENCHMARK(BM_DependencyAccessor)->ThreadRange(1, 4);

// The reference: one mutex, one hash map of 200 type-erased values, a copy of the found value.
struct LockedMap {
    std::mutex mutex;
    std::unordered_map<const void*, std::shared_ptr<void>> map;
};

template <int... N>
void fillMap(LockedMap& locked, std::integer_sequence<int, N...>)
{
    (locked.map.emplace(detail::typeIdentity<NumberedKey<N>>(), std::make_shared<int>(N)), ...);
}

LockedMap& lockedMap()
{
    static auto* locked = [] {
        auto* made = new LockedMap;
        fillMap(*made, std::make_integer_sequence<int, kKeyCount>{});
        return made;
    }();
    return *locked;
}

void BM_MutexGuardedMapLookup(benchmark::State& state)
{
    LockedMap& locked = lockedMap();
    const void* key = detail::typeIdentity<ReadKey>();
    for (auto _ : state) {
        std::shared_ptr<void> value;
        {
            std::lock_guard guard(locked.mutex);
            value = locked.map.find(key)->second;
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_MutexGuardedMapLookup)->ThreadRange(1, 4);

} // namespace

int main(int argc, char** argv)
{
    // Start the task runtime's pool first, as the application does. Besides realism, this
    // matters for the figures: until a process has a second thread, libstdc++ counts
    // shared_ptr references without atomics, which would flatter whichever case ran first.
    (void)globalExecutor();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
