#include "network/client/InFlightRequestCoalescer.h"

#include "architecture/runtime/Cancellation.h"
#include "network/client/ConditionalResponsePolicy.h"
#include "network/support/Text.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

namespace VantrelNetwork {

namespace {

// SipHash-2-4, keyed once per process: fingerprints cannot be predicted (or made to collide)
// from outside the process.
std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

std::uint64_t sipHash24(std::string_view text, std::uint64_t k0, std::uint64_t k1)
{
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ k0;
    std::uint64_t v1 = 0x646f72616e646f6dULL ^ k1;
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ k0;
    std::uint64_t v3 = 0x7465646279746573ULL ^ k1;
    const auto round = [&] {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    };
    const std::size_t length = text.size();
    const std::size_t whole = length - length % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t m = 0;
        for (int k = 7; k >= 0; --k) {
            m = (m << 8) | static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        }
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
    std::uint64_t last = static_cast<std::uint64_t>(length & 0xFF) << 56;
    for (std::size_t k = 0; k < length % 8; ++k) {
        last |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[whole + k])) << (8 * k);
    }
    v3 ^= last;
    round();
    round();
    v0 ^= last;
    v2 ^= 0xFF;
    round();
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

struct ProcessKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

const ProcessKey& processKey()
{
    static const ProcessKey key = [] {
        std::random_device device;
        const auto draw = [&] { return (static_cast<std::uint64_t>(device()) << 32) | device(); };
        return ProcessKey{draw(), draw()};
    }();
    return key;
}

void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

} // namespace

std::uint64_t InFlightRequestCoalescer::fingerprintValue(std::string_view text)
{
    const ProcessKey& key = processKey();
    return sipHash24(text, key.k0, key.k1);
}

std::string InFlightRequestCoalescer::fingerprint(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::uint64_t value = fingerprintValue(text);
    if (value == 0) {
        return "0";
    }
    std::string out;
    while (value != 0) {
        out += hex[value & 0xF];
        value >>= 4;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

namespace {

/// True when the text of a valid URL is its own normal form, told without parsing it: an
/// absolute URL with an authority, scheme and authority in lower case, no fragment and no
/// port that is the scheme's default. Anything else takes the full path (a "no" is always safe).
bool isAlreadyNormal(std::string_view text) noexcept
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || text.substr(colon + 1, 2) != "//") {
        return false;
    }
    const std::string_view scheme = text.substr(0, colon);
    const std::size_t authorityStart = colon + 3;
    const std::size_t authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    const std::string_view authority = text.substr(authorityStart, authorityEnd - authorityStart);
    const auto hasUpperCase = [](std::string_view part) {
        return std::any_of(part.begin(), part.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    };
    if (hasUpperCase(scheme) || hasUpperCase(authority) || text.find('#') != std::string_view::npos) {
        return false;
    }
    const bool defaultPort = (scheme == "https" && authority.ends_with(":443")) ||
                             (scheme == "http" && authority.ends_with(":80"));
    return !defaultPort;
}

} // namespace

std::optional<std::string> InFlightRequestCoalescer::normalizedURL(const std::optional<URL>& url)
{
    if (!url) {
        return std::nullopt;
    }
    if (isAlreadyNormal(url->absoluteString())) {
        return url->absoluteString();
    }
    const auto parsed = boost::urls::parse_uri_reference(url->absoluteString());
    if (!parsed) {
        return std::nullopt;
    }
    const boost::urls::url_view& v = *parsed;
    std::string text;
    std::string scheme;
    if (v.has_scheme()) {
        scheme = Text::asciiLowercased(v.scheme());
        text += scheme;
        text += ':';
    }
    if (v.has_authority()) {
        text += "//";
        if (v.has_userinfo()) {
            text += v.encoded_userinfo();
            text += '@';
        }
        text += Text::asciiLowercased(v.encoded_host());
        if (v.has_port()) {
            const std::string_view port = v.port();
            const bool isDefault = (scheme == "https" && port == "443") || (scheme == "http" && port == "80");
            if (!isDefault) {
                text += ':';
                text += port;
            }
        }
    }
    text += v.encoded_path();
    if (v.has_query()) {
        text += '?';
        text += v.encoded_query();
    }
    return text;
}

std::optional<InFlightRequestCoalescer::RequestKey>
InFlightRequestCoalescer::requestKey(const URLRequest& request, std::string_view contractVersion, const URLSession* session)
{
    std::string method = Text::asciiUppercased(request.httpMethod().value_or("GET"));
    if (method != "GET" && method != "HEAD") {
        return std::nullopt;
    }
    if (request.httpBody()) {
        return std::nullopt; // any body, an empty one included
    }
    const double timeout = request.timeoutInterval();
    if (!std::isfinite(timeout) || timeout < 0) {
        return std::nullopt;
    }
    std::optional<std::string> url = normalizedURL(request.url());
    if (!url) {
        return std::nullopt;
    }

    RequestKey key;
    key.method = std::move(method);
    key.normalizedURL = fingerprintValue(*url);
    if (const auto& fields = request.allHTTPHeaderFields()) {
        key.headers.reserve(fields->size());
        for (const auto& [name, value] : *fields) {
            key.headers.push_back(Header{Text::asciiLowercased(name), fingerprintValue(value)});
        }
        std::sort(key.headers.begin(), key.headers.end(), [](const Header& a, const Header& b) {
            return a.name != b.name ? a.name < b.name : a.valueFingerprint < b.valueFingerprint;
        });
    }
    key.contractVersion = std::string(contractVersion);
    key.handlesNotModifiedResponse = ConditionalResponsePolicy::handlesNotModifiedResponse(request);
    key.sessionID = session;
    key.cachePolicy = request.cachePolicy();
    key.timeoutInterval = timeout;
    return key;
}

std::size_t InFlightRequestCoalescer::RequestKeyHash::operator()(const RequestKey& key) const noexcept
{
    const std::hash<std::string> text;
    std::size_t seed = text(key.method);
    // The fingerprints are keyed hashes already.
    combine(seed, static_cast<std::size_t>(key.normalizedURL));
    for (const Header& header : key.headers) {
        combine(seed, text(header.name));
        combine(seed, static_cast<std::size_t>(header.valueFingerprint));
    }
    combine(seed, text(key.contractVersion));
    combine(seed, std::hash<bool>()(key.handlesNotModifiedResponse));
    combine(seed, std::hash<const void*>()(key.sessionID));
    combine(seed, std::hash<int>()(static_cast<int>(key.cachePolicy)));
    combine(seed, std::hash<double>()(key.timeoutInterval));
    return seed;
}

std::shared_ptr<InFlightRequestCoalescer> InFlightRequestCoalescer::make(Architecture::Executor* executor)
{
    return std::make_shared<InFlightRequestCoalescer>(Passkey{}, executor);
}

InFlightRequestCoalescer::InFlightRequestCoalescer(Passkey, Architecture::Executor* executor)
    : transferExecutor_(executor ? executor : &Architecture::globalExecutor())
{
}

Architecture::Task<TransportResponse> InFlightRequestCoalescer::response(const URLRequest& request,
                                                                         std::string_view contractVersion,
                                                                         const std::shared_ptr<URLSession>& session,
                                                                         Operation operation)
{
    // The session is used only for its identity.
    return coalesced(requestKey(request, contractVersion, session.get()), std::move(operation));
}

Architecture::Task<TransportResponse> InFlightRequestCoalescer::response(const URLRequest& request,
                                                                         std::string_view contractVersion,
                                                                         Operation operation)
{
    return coalesced(requestKey(request, contractVersion, nullptr), std::move(operation));
}

Architecture::Task<TransportResponse> InFlightRequestCoalescer::coalesced(std::optional<RequestKey> key,
                                                                          Operation operation)
{
    Architecture::checkCancellation();
    if (!key) {
        TransportResponse result = co_await operation();
        Architecture::checkCancellation(); // a cancelled caller drops the result
        co_return result;
    }

    auto self = shared_from_this();
    // Shared by the steps below rather than copied into each.
    const std::size_t hash = RequestKeyHash()(*key);
    const SharedKey sharedKey = std::make_shared<const HashedKey>(HashedKey{std::move(*key), hash});
    const std::uint64_t waiterID = ++nextWaiterID_;
    TransportResponse result = co_await Architecture::withTaskCancellationHandler(
        awaitOutcome(waiterID, sharedKey, std::move(operation)),
        // Runs on the cancelling thread; leaving the table only starts work.
        [self, waiterID, sharedKey] { self->cancelWaiter(waiterID, sharedKey); });
    // The answer may have arrived just as the caller was cancelled.
    Architecture::checkCancellation();
    co_return result;
}

Architecture::Task<TransportResponse> InFlightRequestCoalescer::awaitOutcome(std::uint64_t waiterID,
                                                                             SharedKey key,
                                                                             Operation operation)
{
    co_return co_await Architecture::withContinuation<TransportResponse>(
        [&](Architecture::Continuation<TransportResponse> continuation) {
            registerWaiter(waiterID, std::move(continuation), key, std::move(operation));
        });
}

// In the caller's task, before the caller suspends.
void InFlightRequestCoalescer::registerWaiter(std::uint64_t waiterID,
                                              Architecture::Continuation<TransportResponse> continuation,
                                              const SharedKey& key, Operation operation)
{
    std::uint64_t entryID = 0;
    bool cancelled = false;
    {
        std::lock_guard lock(mutex_);
        // Asked under the lock: a cancellation whose handler ran before this waiter was in the
        // table found nothing to remove, and its flag is seen here.
        cancelled = Architecture::isCurrentTaskCancelled();
        if (!cancelled) {
            if (auto found = entries_.find(key); found != entries_.end()) {
                found->second.waiters.emplace_back(waiterID, std::move(continuation)); // joins; its operation never runs
                return;
            }
            // Key and entry appear together: nobody sees the key without its entry.
            entryID = ++nextEntryID_;
            Entry entry{entryID, {}, {}};
            entry.waiters.emplace_back(waiterID, std::move(continuation));
            entries_.emplace(key, std::move(entry));
        }
    }
    if (cancelled) {
        continuation.resumeThrowing(Architecture::CancellationError());
        return;
    }
    // An unstructured task: it inherits the caller's task-locals and priority, not its
    // cancellation, so one caller leaving does not stop the others' transfer. It may finish
    // before `spawnImmediately` returns.
    Architecture::TaskHandle<void> task =
        Architecture::spawnImmediately(runTransfer(shared_from_this(), std::move(operation), key, entryID), transferExecutor_);
    {
        std::lock_guard lock(mutex_);
        if (auto found = entries_.find(key); found != entries_.end() && found->second.id == entryID) {
            found->second.task = std::move(task);
            return;
        }
    }
    // The entry is gone: the transfer has finished (cancelling it changes nothing), or every
    // waiter left before its task could be recorded, and nobody else will stop it.
    task.cancel();
}

Architecture::Task<void> InFlightRequestCoalescer::runTransfer(std::shared_ptr<InFlightRequestCoalescer> self,
                                                               Operation operation,
                                                               SharedKey key,
                                                               std::uint64_t entryID)
{
    std::optional<Outcome> outcome;
    try {
        outcome.emplace(std::in_place_index<0>, co_await operation());
    } catch (...) {
        outcome.emplace(std::in_place_index<1>, std::current_exception());
    }
    // The transfer's own task answers the waiters: no further task waits for it.
    self->complete(key, entryID, std::move(*outcome));
}

std::size_t InFlightRequestCoalescer::waitingCallers()
{
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& [key, entry] : entries_) {
        count += entry.waiters.size();
    }
    return count;
}

void InFlightRequestCoalescer::cancelWaiter(std::uint64_t waiterID, const SharedKey& key)
{
    std::optional<Architecture::Continuation<TransportResponse>> continuation;
    Architecture::TaskHandle<void> abandoned;
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            return;
        }
        auto& waiters = found->second.waiters;
        auto waiter = std::find_if(waiters.begin(), waiters.end(), [&](const auto& w) { return w.first == waiterID; });
        if (waiter == waiters.end()) {
            return; // already answered
        }
        continuation.emplace(std::move(waiter->second));
        waiters.erase(waiter);
        if (waiters.empty()) {
            // Nobody waits any more: stop the transfer; its late completion finds no entry.
            abandoned = std::move(found->second.task);
            entries_.erase(found);
        }
    }
    continuation->resumeThrowing(Architecture::CancellationError());
    abandoned.cancel();
}

void InFlightRequestCoalescer::complete(const SharedKey& key, std::uint64_t entryID, Outcome outcome)
{
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(key);
        if (found == entries_.end() || found->second.id != entryID) {
            return; // abandoned, and perhaps replaced by a newer transfer
        }
        entry = std::move(found->second);
        entries_.erase(found);
    }
    if (outcome.index() == 1) {
        for (auto& [id, continuation] : entry.waiters) {
            continuation.resumeThrowing(std::get<1>(outcome));
        }
        return;
    }
    // Every waiter gets the same answer object and the same bytes; the last one takes the
    // transfer's own reference to them.
    TransportResponse& response = std::get<0>(outcome);
    for (std::size_t i = 0; i + 1 < entry.waiters.size(); ++i) {
        entry.waiters[i].second.resume(response);
    }
    if (!entry.waiters.empty()) {
        entry.waiters.back().second.resume(std::move(response));
    }
}

} // namespace VantrelNetwork
