/*
 * Stores keyed values, with a marker for those that are not text, and publishes one process-wide
 * bundle through an atomic pointer. Whichever of main and installMain publishes first settles the
 * bundle for good.
 */
#include "client/config/Bundle.h"

#include "client/config/BuildInfo.h"

#include <atomic>

namespace Vantrel {

void InfoDictionary::setText(std::string key, std::string value)
{
    values_.insert_or_assign(std::move(key), std::optional<std::string>(std::move(value)));
}

void InfoDictionary::setNonText(std::string key)
{
    // The empty optional keeps the key present: contains returns true while text returns none.
    values_.insert_or_assign(std::move(key), std::nullopt);
}

void InfoDictionary::remove(std::string_view key)
{
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
}

void InfoDictionary::merge(const InfoDictionary& other)
{
    for (const auto& [key, value] : other.values_) {
        values_.insert_or_assign(key, value);
    }
}

std::optional<std::string> InfoDictionary::text(std::string_view key) const
{
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool InfoDictionary::contains(std::string_view key) const
{
    return values_.find(key) != values_.end();
}

namespace {
// The main bundle, published once; never destroyed so exit cannot race its readers.
std::atomic<const Bundle*> mainBundle{nullptr};

bool publish(const Bundle* candidate)
{
    const Bundle* expected = nullptr;
    // The exchange succeeds only while the pointer is null. A losing candidate was never visible
    // to other threads, so it can be deleted at once.
    if (mainBundle.compare_exchange_strong(expected, candidate, std::memory_order_acq_rel)) {
        return true;
    }
    delete candidate;
    return false;
}
} // namespace

const Bundle& Bundle::main()
{
    if (const Bundle* bundle = mainBundle.load(std::memory_order_acquire)) {
        return *bundle;
    }
    publish(new Bundle(BuildInfo::versionKeys()));
    // Loads again because another thread may have won, in which case publish has deleted this
    // candidate.
    return *mainBundle.load(std::memory_order_acquire);
}

bool Bundle::installMain(Bundle bundle)
{
    return publish(new Bundle(std::move(bundle)));
}

} // namespace Vantrel
