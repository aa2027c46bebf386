#pragma once

// The live-TV side of the played application's loopback server, for the end-to-end window
// tests and the live-TV benchmarks: four slots (1 controlled by another user and showing
// "News 24", 2 controlled by nobody and showing nothing until a channel is switched to, 3 and 4
// idle), three pages of countries, the categories, one bucket of 870 channels in the first
// country (50 a page, or all in one reply when `unpagedBucket`), three favourites whose reorder
// the server refuses, the slots' membership requests and a live HLS stream per slot (a playlist
// without an end, as a live channel sends it). Channel ids carry hex letters, sent in lower case.

#include "PlayedApplication.h"
#include "support/HandlerGate.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace Vantrel::EndToEndTesting {

/// Twenty seconds of test pattern in two-second segments, listed as a live playlist (no end).
inline fs::path liveSlotStream()
{
    return Testing::hlsFolder("live-hls-20s-2s", "index.m3u8", [](const fs::path& scratch) {
        return std::vector<std::string>{
            "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=20:size=160x90:rate=10",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v", "libx264", "-preset", "ultrafast", "-g", "20",
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "2", "-hls_list_size", "0", "-hls_flags",
            "omit_endlist", "-hls_segment_filename", (scratch / "seg%d.ts").string(), (scratch / "index.m3u8").string()};
    });
}

/// Channel `n`'s id as the server writes it (lower case).
inline std::string liveChannelID(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "cafe0000-0000-4000-8000-%012d", n);
    return text;
}
/// Country `n`'s id as the server writes it.
inline std::string liveCountryID(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "c0c00000-0000-4000-8000-%012d", n);
    return text;
}
inline std::string upperText(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

/// A JSON reply sent as it is. The loopback server compresses an "application/json" body when
/// the client accepts it, with brotli at its slowest setting, which took most of the time of a
/// page of channels; with a charset the type is not one it compresses.
inline Testing::ScriptedReply liveJSON(std::string body, int status = 200)
{
    Testing::ScriptedReply reply = Testing::ScriptedReply::json(std::move(body), status);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

struct LiveTVServer {
    /// The favourites' channels.
    static constexpr int news = 1, sports = 2, movies = 3;
    static constexpr int bucketChannels = 870;
    static constexpr int bucketFirstChannel = 1000;

    /// Where channel logos are fetched from ("http://127.0.0.1:<port>"); empty: channels have none.
    std::string logoBase;
    /// The bucket's channels in one reply, whatever page size was asked for.
    std::atomic<bool> unpagedBucket = false;
    /// How many channels the channel listing has (1 to 3 are the favourites).
    std::atomic<int> listedChannels = 6;
    /// Held while closed: the five catalog requests, slot 1's join, the bucket's last page.
    std::shared_ptr<Testing::HandlerGate> catalog = std::make_shared<Testing::HandlerGate>(true);
    std::shared_ptr<Testing::HandlerGate> join = std::make_shared<Testing::HandlerGate>(true);
    std::shared_ptr<Testing::HandlerGate> lastBucketPage = std::make_shared<Testing::HandlerGate>(true);

    static std::string channelName(int n)
    {
        switch (n) {
        case news: return "News 24";
        case sports: return "Sports";
        case movies: return "Movies";
        default: return "Channel " + std::to_string(n);
        }
    }

    std::string channelJSON(int n, bool favorite) const
    {
        const std::string name = channelName(n);
        std::string logos;
        if (!logoBase.empty()) {
            logos = R"("streamIconURL":")" + logoBase + "/logos/" + std::to_string(n) + R"(.png",)";
        }
        std::string json = R"({"id":")" + liveChannelID(n) + R"(","providerKey":"xt","providerStreamID":)" + std::to_string(n) +
                           R"(,"name":")" + name + R"(","displayName":")" + name + R"(","normalizedName":")" + name + R"(",)" +
                           logos + R"("isPPV":false,"isEvent":false,"availabilityState":"available","isActive":true,)"
                           R"("playbackRetryAdvice":{"action":"do_not_retry","shouldRejoinSlot":false,"shouldPollSlotState":false,"message":""},)"
                           R"("isFavorite":)" + (favorite ? "true" : "false");
        if (n == news) {
            json += R"(,"currentProgram":{"title":"Evening News","startsAt":1700000000,"endsAt":1700005400})";
        }
        return json + "}";
    }

    /// Slot `number` as the server answers it to this user.
    static std::string slotJSON(std::int64_t number, const std::string& state, const std::string& channel, bool hasController,
                                bool viewer)
    {
        std::string json = R"({"id":"5107e000-0000-4000-8000-00000000000)" + std::to_string(number) + R"(","slotNumber":)" +
                           std::to_string(number) + R"(,"state":")" + state + R"(","viewerCount":1,"hasController":)" +
                           (hasController ? "true" : "false") + R"(,"currentUserIsViewer":)" + (viewer ? "true" : "false") +
                           R"(,"currentUserIsController":false,)"
                           R"("playbackRetryAdvice":{"action":"do_not_retry","shouldRejoinSlot":false,"shouldPollSlotState":false,"message":""})";
        if (!channel.empty()) {
            json += R"(,"currentChannel":)" + channel;
        }
        return json + "}";
    }

    std::string slotsJSON() const
    {
        return "[" + slotJSON(1, "playing", channelJSON(news, true), true, false) + "," +
               slotJSON(2, "idle", "", false, false) + "," + slotJSON(3, "idle", "", false, false) + "," +
               slotJSON(4, "idle", "", false, false) + "]";
    }

    static std::string page(const std::vector<std::string>& items, int page, int per, int total, bool hasMore)
    {
        std::string json = R"({"items":[)";
        for (std::size_t i = 0; i < items.size(); ++i) {
            json += (i ? "," : "") + items[i];
        }
        return json + R"(],"metadata":{"page":)" + std::to_string(page) + R"(,"per":)" + std::to_string(per) + R"(,"total":)" +
               std::to_string(total) + R"(,"hasMore":)" + (hasMore ? "true" : "false") + "}}";
    }

    std::string favoritesJSON(const std::vector<int>& order) const
    {
        std::string json = "[";
        for (std::size_t i = 0; i < order.size(); ++i) {
            json += (i ? "," : "") + std::string(R"({"channelID":")") + liveChannelID(order[i]) + R"(","channel":)" +
                    channelJSON(order[i], true) + "}";
        }
        return json + "]";
    }

    /// Page `pageNumber` of `per` of the bucket's channels (all of them when unpaged).
    std::string bucketPage(int pageNumber, int per) const
    {
        if (unpagedBucket) {
            pageNumber = 1;
            per = bucketChannels;
        }
        std::vector<std::string> items;
        const int first = (pageNumber - 1) * per;
        for (int i = first; i < std::min(first + per, bucketChannels); ++i) {
            items.push_back(channelJSON(bucketFirstChannel + i, false));
        }
        return page(items, pageNumber, per, bucketChannels, first + per < bucketChannels);
    }

    /// What the slots' streams serve: name → (body, content type).
    std::map<std::string, std::pair<std::string, std::string>> streamFiles;
    /// The favourites in the server's order; a refused reorder moves the last before the
    /// middle one, as another device of the user would have.
    std::mutex mutex;
    std::vector<int> favoriteOrder{news, sports, movies};
    /// Each slot's channel once switched to.
    std::map<std::int64_t, int> switchedSlots;

    void serve(Testing::FakeServer& server, const fs::path& stream)
    {
        using Testing::RecordedRequest;
        using Testing::ScriptedReply;
        for (const auto& entry : stream.empty() ? fs::directory_iterator() : fs::directory_iterator(stream)) {
            const std::string name = entry.path().filename().string();
            streamFiles[name] = {playedFileContents(entry.path()),
                                 name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp2t"};
        }
        server.on("GET", "/api/live-tv/slots", liveJSON(slotsJSON()));
        const auto held = [this](ScriptedReply reply) {
            return [gate = catalog, reply](const RecordedRequest&) {
                gate->pass();
                return reply;
            };
        };
        server.onHandler("GET", "/api/live-tv/countries", [this](const RecordedRequest& request) {
            catalog->pass();
            const int number = requestedPage(request, 50).first;
            std::vector<std::string> items;
            for (int i = 1; i <= 3; ++i) {
                const int n = (number - 1) * 3 + i;
                items.push_back(R"({"id":")" + liveCountryID(n) + R"(","code":"A)" + std::string(1, static_cast<char>('A' + n)) +
                                R"(","name":"Country )" + std::to_string(n) + R"(","sortOrder":)" + std::to_string(n) +
                                R"(,"isActive":true})");
            }
            return liveJSON(page(items, number, 3, 9, number < 3));
        });
        server.onHandler("GET", "/api/live-tv/categories",
                         held(liveJSON(R"([{"id":"ca7e0000-0000-4000-8000-000000000001","providerKey":"xt",)"
                                                  R"("providerCategoryID":"7","name":"News","sortOrder":1,"isActive":true}])")));
        server.onHandler("GET", "/api/live-tv/channels", [this](const RecordedRequest&) {
            catalog->pass();
            std::vector<std::string> listed;
            for (int n = news; n <= listedChannels; ++n) {
                listed.push_back(channelJSON(n, n <= movies));
            }
            return liveJSON(page(listed, 1, static_cast<int>(listed.size()), static_cast<int>(listed.size()), false));
        });
        server.onHandler("GET", "/api/live-tv/events", held(liveJSON(page({}, 1, 50, 0, false))));
        server.onHandler("GET", "/api/live-tv/favorites", [this](const RecordedRequest&) {
            catalog->pass();
            std::lock_guard lock(mutex);
            return liveJSON(favoritesJSON(favoriteOrder));
        });
        server.onHandler("PUT", "/api/live-tv/favorites/order", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            if (favoriteOrder.size() == 3) {
                std::swap(favoriteOrder[1], favoriteOrder[2]);
            }
            return liveJSON(R"({"error":true,"reason":"The order changed meanwhile"})", 409);
        });
        server.onUnmatched([this](const RecordedRequest& request) { return answer(request); });
    }

    Testing::ScriptedReply answer(const Testing::RecordedRequest& request)
    {
        using Testing::ScriptedReply;
        static const std::regex channel(R"(/api/live-tv/channels/CAFE0000-0000-4000-8000-(\d{12})(/favorite)?)");
        static const std::regex buckets(R"(/api/live-tv/countries/[0-9A-F-]{36}/categories)");
        static const std::regex bucket(R"(/api/live-tv/countries/[0-9A-F-]{36}/categories/news/channels)");
        static const std::regex slot(R"(/api/live-tv/slots/(\d+)(/join|/heartbeat|/leave|/switch-channel)?)");
        static const std::regex file(R"(/api/live-tv/slots/\d+/(stream|seg\d+\.ts))");
        std::smatch match;
        if (std::regex_match(request.path, match, channel)) {
            const int n = std::stoi(match[1].str());
            if (match[2].matched) {
                std::lock_guard lock(mutex);
                std::erase(favoriteOrder, n);
                if (request.method == "POST") {
                    favoriteOrder.push_back(n);
                    return liveJSON(R"({"channelID":")" + liveChannelID(n) + R"(","channel":)" + channelJSON(n, true) + "}");
                }
                return ScriptedReply::withStatus(204);
            }
            return liveJSON(channelJSON(n, n <= movies));
        }
        if (request.method == "GET" && std::regex_match(request.path, buckets)) {
            const bool first = request.path.find(upperText(liveCountryID(1))) != std::string::npos;
            const std::vector<std::string> items{
                R"({"groupKey":"news","groupName":"News","channelCount":)" + std::to_string(bucketChannels) + "}"};
            return liveJSON(page(first ? items : std::vector<std::string>{}, 1, 50, first ? 1 : 0, false));
        }
        if (request.method == "GET" && std::regex_match(request.path, bucket)) {
            const auto [number, per] = requestedPage(request, 50);
            if (!unpagedBucket && number * per >= bucketChannels) {
                lastBucketPage->pass();
            }
            return liveJSON(bucketPage(number, per));
        }
        if (request.method == "GET" && std::regex_match(request.path, match, file)) {
            const std::string name = match[1].str() == "stream" ? "index.m3u8" : match[1].str();
            const auto found = streamFiles.find(name);
            if (found == streamFiles.end()) {
                return ScriptedReply::withStatus(404);
            }
            ScriptedReply reply;
            reply.body = found->second.first;
            reply.contentType = found->second.second;
            return reply;
        }
        if (std::regex_match(request.path, match, slot)) {
            const std::int64_t number = std::stoll(match[1].str());
            const std::string action = match[2].str();
            if (number == 1 && action == "/join") {
                join->pass();
            }
            if (number == 1) {
                return liveJSON(slotJSON(1, "playing", channelJSON(news, true), true, true));
            }
            std::lock_guard lock(mutex);
            static const std::regex switched(R"re(\{"channelID":"CAFE0000-0000-4000-8000-(\d{12})"\})re");
            std::smatch body;
            if (action == "/switch-channel" && std::regex_match(request.body, body, switched)) {
                switchedSlots[number] = std::stoi(body[1].str());
                return liveJSON(slotJSON(number, "switching", "", false, true));
            }
            if (action == "/switch-channel") {
                return liveJSON(R"({"reason":"Unknown channel"})", 400);
            }
            // Plays the channel switched to; idle before.
            const auto found = switchedSlots.find(number);
            return found != switchedSlots.end()
                       ? liveJSON(slotJSON(number, "playing", channelJSON(found->second, found->second <= movies), false, true))
                       : liveJSON(slotJSON(number, "idle", "", false, true));
        }
        return ScriptedReply::withStatus(404);
    }
};

} // namespace Vantrel::EndToEndTesting
