// Sanitizing a full diagnostics map (96 fields: rules, field cap and byte budget) beside one bare
// encode of the same map with the request encoder. Every construction, assignment and decode of
// a map sanitizes it, so this is what a map costs its writers. Goal: at most 3x the encode.
#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"
#include "network/coding/JSONCoder.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

using namespace Vantrel;
using Field = SessionTelemetryDiagnostics::Field;
using Value = SessionTelemetryDiagnostics::Value;

namespace {

/// 96 fields of every kind, numbers with fractions where the field allows them.
const SessionTelemetryDiagnostics& fullMap()
{
    static const SessionTelemetryDiagnostics map = [] {
        boost::uuids::uuid id{};
        for (std::size_t i = 0; i < id.size(); ++i) {
            id.data[i] = static_cast<std::uint8_t>(i * 17);
        }
        SessionTelemetryDiagnostics::Values values = {
            {Field::bufferTrend, Value::category("draining")},
            {Field::audioRouteType, Value::category("display_port")},
            {Field::cancellationReason, Value::category("scene_backgrounded")},
            {Field::context, Value::category("avplayer_wait")},
            {Field::deviceNetworkInterface, Value::category("ethernet")},
            {Field::outcome, Value::category("resume_and_monitor")},
            {Field::phase, Value::category("media_services_reset")},
            {Field::recoveryAction, Value::category("rebuild_stale_secure_session")},
            {Field::source, Value::category("stall_notification")},
            {Field::audioLanguage, Value::category("zh-hant-tw")},
        };
        for (const Field field : allCases<Field>()) {
            for (const Value& value : {Value::number(1234.5678), Value::number(42), Value::number(1),
                                       Value::bool_(true), Value::uuid(id)}) {
                if (detail::diagnosticsRuleAccepts(field, value)) {
                    values.emplace(field, value);
                    break;
                }
            }
        }
        return SessionTelemetryDiagnostics(values);
    }();
    return map;
}

const VantrelNetwork::JSONEncoder& encoder()
{
    using namespace VantrelNetwork;
    static const auto instance =
        JSONCoder::encoder(DateEncodingStrategy::iso8601(), KeyEncodingStrategy::useDefaultKeys);
    return instance;
}

void BM_DiagnosticsSanitizeFullMap(benchmark::State& state)
{
    const SessionTelemetryDiagnostics::Values& values = fullMap().values();
    if (values.size() != 96) {
        state.SkipWithError("the map is not full");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SessionTelemetryDiagnostics::sanitized(values));
    }
}
BENCHMARK(BM_DiagnosticsSanitizeFullMap);

void BM_DiagnosticsEncodeFullMap(benchmark::State& state)
{
    const SessionTelemetryDiagnostics& map = fullMap();
    state.counters["bytes"] = static_cast<double>(encoder().encode(map).size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(encoder().encode(map));
    }
}
BENCHMARK(BM_DiagnosticsEncodeFullMap);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_DiagnosticsSanitizeFullMap", "BM_DiagnosticsEncodeFullMap", 3.0}});
}
