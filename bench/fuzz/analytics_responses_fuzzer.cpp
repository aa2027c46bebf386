// libFuzzer target over the admin analytics answers. The first byte picks the answer (its value
// modulo 24) and the key rule (below 24 modulo 48 the admin decoder's snake-case rule, else keys
// as written); the rest is the body. A decoded value that can be written is written with its own
// keys and must read back with the plain decoder, and that reading must write the very same
// bytes again. Only a decoding error may leave a decode; anything else escaping, or a value that
// does not read back stably, is a finding. App runs also work out their resolved state and
// normalized duration, which must never fail and never be negative.

#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminContentViewerPages.h"
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserAnalytics.h"
#include "client/domain/entities/analytics/AdminUserCollections.h"
#include "client/domain/entities/analytics/AdminUserDevice.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "fuzz_coding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace Vantrel;
using VantrelNetwork::KeyDecodingStrategy;

/// Decodes a value that is never written; only a decoding error may leave.
template <class T>
void decodes(std::string_view body, KeyDecodingStrategy keys)
{
    try {
        (void)FuzzCoding::decoder(keys).decode<T>(body);
    } catch (const VantrelNetwork::DecodingError&) {
    }
}

void measuresAppRuns(std::string_view body, KeyDecodingStrategy keys)
{
    try {
        const auto detail = FuzzCoding::decoder(keys).decode<AdminUserSessionDetail>(body);
        for (const AdminClientAppSessionSummary& run : detail.appSessions) {
            (void)run.resolvedState().rawValue();
            if (run.normalizedDurationSeconds() < 0 || detail.session.normalizedDurationSeconds() < 0) {
                std::abort();
            }
        }
    } catch (const VantrelNetwork::DecodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using FuzzCoding::decodesAndReadsBack;
    if (size == 0) {
        return 0;
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto keys = data[0] % 48 < 24 ? KeyDecodingStrategy::convertFromSnakeCase : KeyDecodingStrategy::useDefaultKeys;
    switch (data[0] % 24) {
    case 0:
        decodesAndReadsBack<AdminAnalyticsPageMetadata>(body, keys);
        break;
    case 1:
        decodesAndReadsBack<AdminContentMovieListPage>(body, keys);
        break;
    case 2:
        decodesAndReadsBack<AdminContentShowListPage>(body, keys);
        break;
    case 3:
        decodesAndReadsBack<AdminContentAggregateStats>(body, keys);
        break;
    case 4:
        decodesAndReadsBack<AdminContentMovieViewerPage>(body, keys);
        break;
    case 5:
        decodesAndReadsBack<AdminContentShowEpisodesPage>(body, keys);
        break;
    case 6:
        decodesAndReadsBack<AdminContentEpisodeViewerPage>(body, keys);
        break;
    case 7:
        decodesAndReadsBack<AdminAnalyticsOverview>(body, keys);
        break;
    case 8:
        decodesAndReadsBack<AdminActivityFeed>(body, keys);
        break;
    case 9:
        decodesAndReadsBack<AdminAnalyticsActivityFilter>(body, keys);
        break;
    case 10:
        decodesAndReadsBack<AdminErrorSummary>(body, keys);
        break;
    case 11:
        decodesAndReadsBack<AdminErrorEventsPage>(body, keys);
        break;
    case 12:
        decodes<AdminErrorDetail>(body, keys);
        break;
    case 13:
        decodesAndReadsBack<AdminUserListPage>(body, keys);
        break;
    case 14:
        decodes<AdminUserDetail>(body, keys);
        break;
    case 15:
        decodesAndReadsBack<AdminUserMovieProgressPage>(body, keys);
        break;
    case 16:
        decodesAndReadsBack<AdminUserEpisodeProgressPage>(body, keys);
        break;
    case 17:
        decodesAndReadsBack<AdminUserWatchlistMoviesPage>(body, keys);
        break;
    case 18:
        decodesAndReadsBack<AdminUserWatchlistShowsPage>(body, keys);
        break;
    case 19:
        decodesAndReadsBack<AdminUserSessionActivityPage>(body, keys);
        break;
    case 20:
        decodesAndReadsBack<AdminUserSessionTimelinePage>(body, keys);
        break;
    case 21:
        decodesAndReadsBack<AdminUserSessionDetail>(body, keys);
        measuresAppRuns(body, keys);
        break;
    case 22:
        decodesAndReadsBack<AdminPlaybackHistoryPage>(body, keys);
        break;
    default:
        decodesAndReadsBack<AdminUserDevicePage>(body, keys);
        break;
    }
    return 0;
}
