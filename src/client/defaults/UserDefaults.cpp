/*
 * Builds typed reads on top of the untyped value lookup, and provides a mutex-guarded store in
 * memory whose reads and writes can be made to fail. A value of the wrong type reads as absent,
 * not as an error.
 */
#include "client/defaults/UserDefaults.h"

namespace Vantrel {

std::optional<VantrelNetwork::Data> UserDefaults::data(std::string_view key) const
{
    std::optional<DefaultsValue> stored = value(key);
    if (stored) {
        if (auto* bytes = std::get_if<VantrelNetwork::Data>(&*stored)) {
            // Moving out is fine because the lookup result is a local copy.
            return std::move(*bytes);
        }
    }
    return std::nullopt;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const
{
    std::optional<DefaultsValue> stored = value(key);
    if (stored) {
        if (auto* text = std::get_if<std::string>(&*stored)) {
            return std::move(*text);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const
{
    const std::optional<DefaultsValue> stored = value(key);
    if (stored) {
        if (const auto* number = std::get_if<std::int64_t>(&*stored)) {
            return *number;
        }
        if (const auto* flag = std::get_if<bool>(&*stored)) {
            // Booleans count as numbers: true reads as 1 and false as 0. The reverse holds in
            // boolean(), where 5 reads as true.
            return *flag ? 1 : 0;
        }
    }
    return std::nullopt;
}

bool UserDefaults::boolean(std::string_view key) const
{
    const std::optional<std::int64_t> number = integer(key);
    return number && *number != 0;
}

// Drops the failure flag, so a failed read looks like a missing key here; read() tells them apart.
std::optional<DefaultsValue> InMemoryUserDefaults::value(std::string_view key) const { return read(key).value; }

DefaultsRead InMemoryUserDefaults::read(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    if (failsReads_) {
        return {std::nullopt, true};
    }
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return {};
    }
    return {found->second, false};
}

bool InMemoryUserDefaults::setValue(std::string_view key, std::optional<DefaultsValue> value)
{
    std::lock_guard lock(mutex_);
    if (failsWrites_) {
        return false;
    }
    if (value) {
        values_.insert_or_assign(std::string(key), std::move(*value));
    } else if (const auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
    }
    // Counts successful calls, not changes: erasing a key that was never stored adds one, while a
    // refused write adds nothing.
    ++writeCount_;
    return true;
}

void InMemoryUserDefaults::setFailsWrites(bool fails)
{
    std::lock_guard lock(mutex_);
    failsWrites_ = fails;
}

void InMemoryUserDefaults::setFailsReads(bool fails)
{
    std::lock_guard lock(mutex_);
    failsReads_ = fails;
}

std::size_t InMemoryUserDefaults::writeCount() const
{
    std::lock_guard lock(mutex_);
    return writeCount_;
}

} // namespace Vantrel
