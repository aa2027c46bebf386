#pragma once

#include "network/core/Data.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// One stored preference value: raw bytes, a Boolean, an integer or a text.
using DefaultsValue = std::variant<VantrelNetwork::Data, bool, std::int64_t, std::string>;

/// What reading one key found: its value (absent when none is stored or the stored one is
/// damaged), or `failed` when the store could not be read at all (an I/O error), in which case
/// nothing is known of what is stored.
struct DefaultsRead {
    std::optional<DefaultsValue> value;
    bool failed = false;
};

/// A key-value store of small typed values, one per suite (the standard one, or a private suite
/// such as a test host's). Safe to call from any thread.
///
/// Writes report whether they took effect: `true` means the value is stored durably (it survives
/// a crash or power loss from the moment the call returns); `false` means nothing changed.
/// Reads of a key whose stored value has another type give absent (a Boolean reads false),
/// except that Booleans and integers read as each other.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    /// The stored value, or absent when there is none (or it cannot be read).
    virtual std::optional<DefaultsValue> value(std::string_view key) const = 0;
    /// The stored value, telling a store that could not be read from one that holds nothing:
    /// for callers that write back a changed form of what they read. By default a read never fails.
    virtual DefaultsRead read(std::string_view key) const { return {value(key), false}; }
    /// Stores `value`, or removes the key when absent (removing a missing key succeeds).
    virtual bool setValue(std::string_view key, std::optional<DefaultsValue> value) = 0;

    std::optional<VantrelNetwork::Data> data(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    /// False when absent.
    bool boolean(std::string_view key) const;

    bool setData(std::string_view key, VantrelNetwork::Data data) { return setValue(key, DefaultsValue(std::move(data))); }
    bool setString(std::string_view key, std::string text) { return setValue(key, DefaultsValue(std::move(text))); }
    bool setInteger(std::string_view key, std::int64_t number) { return setValue(key, DefaultsValue(number)); }
    bool setBoolean(std::string_view key, bool flag) { return setValue(key, DefaultsValue(flag)); }
    bool removeValue(std::string_view key) { return setValue(key, std::nullopt); }
};

/// Defaults held in memory, for tests and the test host. Writes can be made to fail, which
/// leaves the stored values as they were, and so can reads (every key then reads as failed).
class InMemoryUserDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> value(std::string_view key) const override;
    DefaultsRead read(std::string_view key) const override;
    bool setValue(std::string_view key, std::optional<DefaultsValue> value) override;

    void setFailsWrites(bool fails);
    void setFailsReads(bool fails);
    /// How many writes (stores and removals) succeeded so far.
    std::size_t writeCount() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue, std::less<>> values_;
    bool failsWrites_ = false;
    bool failsReads_ = false;
    std::size_t writeCount_ = 0;
};

} // namespace Vantrel
