#pragma once

// The application's bundle information: the keyed values that describe this build and its
// deployment (version keys, movie-database credentials).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// Keyed values of the bundle information. A value is either text or something else (a number,
/// a flag, a list, …); readers of text treat the latter as absent.
class InfoDictionary {
public:
    void setText(std::string key, std::string value);
    /// Records a value that is not text.
    void setNonText(std::string key);
    void remove(std::string_view key);
    /// Copies every entry of `other` in; its entries win.
    void merge(const InfoDictionary& other);

    /// The value of the key when it is text.
    std::optional<std::string> text(std::string_view key) const;
    bool contains(std::string_view key) const;
    bool empty() const noexcept { return values_.empty(); }

    friend bool operator==(const InfoDictionary&, const InfoDictionary&) = default;

private:
    std::map<std::string, std::optional<std::string>, std::less<>> values_;
};

/// A bundle: for now, its information dictionary.
class Bundle {
public:
    Bundle() = default;
    explicit Bundle(InfoDictionary infoDictionary) : infoDictionary_(std::move(infoDictionary)) {}

    const InfoDictionary& infoDictionary() const noexcept { return infoDictionary_; }
    /// The bundle's value for a key when it is text.
    std::optional<std::string> textValue(std::string_view key) const { return infoDictionary_.text(key); }

    /// The application's own bundle, fixed on first use and never destroyed. Unless the
    /// application installed one before that (`installMain`), it holds the build's version keys
    /// only.
    static const Bundle& main();
    /// Makes `bundle` the main bundle. Only the first call before any read of `main()` takes
    /// effect; returns whether this one did.
    static bool installMain(Bundle bundle);

private:
    InfoDictionary infoDictionary_;
};

} // namespace Vantrel
