#pragma once

// What the two history enrichers share: the pass over a page's entries, and the rules that turn
// a library title's movie-database data into the list item a history row shows.

#include "architecture/core/AppError.h"
#include "architecture/core/Clock.h"
#include "architecture/logging/Logger.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/movie/ImageGroup.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vantrel::HistoryEnrichment {

/// The language of a locale: split at "-" (not "_"), empty parts dropped, the first part
/// lower-cased; none for an absent or empty locale. "pt_BR" gives "pt_br", "-en" gives "en".
std::optional<std::string> localeLanguageCode(const std::optional<std::string>& locale);

/// The language of an image: trimmed, "_" read as "-", split at "-" with empty parts dropped, the
/// first part lower-cased; none when absent or blank. " en-GB " and "EN_us" give "en".
std::optional<std::string> imageLanguage(const std::optional<std::string>& iso639_1);

/// The text trimmed of white space; none when absent or blank.
std::optional<std::string> trimmedText(const std::optional<std::string>& text);

std::string lowercasedText(std::string_view text);

/// The first text of the locale records, in their order, that is present and not blank, trimmed.
template <class Locale, class Field>
std::optional<std::string> localizedValue(const std::vector<Locale>& locales, Field field)
{
    for (const Locale& locale : locales) {
        if (std::optional<std::string> text = trimmedText(locale.*field)) {
            return text;
        }
    }
    return std::nullopt;
}

/// The path of the preferred image of `kind` (compared lower-cased): the first in the
/// language, else the first without a language, else the first of the kind.
template <class Image>
std::optional<std::string> preferredImagePath(const std::vector<Image>& images, std::string_view kind,
                                              const std::optional<std::string>& languageCode)
{
    std::vector<const Image*> candidates;
    for (const Image& image : images) {
        if (lowercasedText(image.kind) == kind) {
            candidates.push_back(&image);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    if (languageCode) {
        const std::string wanted = lowercasedText(*languageCode);
        for (const Image* image : candidates) {
            if (imageLanguage(image->iso639_1) == wanted) {
                return image->filePath;
            }
        }
    }
    for (const Image* image : candidates) {
        if (!image->iso639_1) {
            return image->filePath;
        }
    }
    return candidates.front()->filePath;
}

/// An image group of the three paths; none when all three are absent.
std::optional<ImageGroup> imageGroupOf(std::optional<std::string> poster, std::optional<std::string> backdrop,
                                       std::optional<std::string> logo);

/// The pass of one enricher over a page. `Kind` gives the entry and item types and the id, slot,
/// request, cache and failure line of its family. The first `maxEntries` entries without their
/// item are filled, one at a time, from the call's own results, the shared cache, or a detail
/// request (a title requested once per call, a failed one not again in the call). Never fails;
/// the result has every entry, in order. Runs on the main executor.
template <class Kind>
Architecture::Task<std::vector<typename Kind::Entry>> enrichEntries(const Kind& kind, std::vector<typename Kind::Entry> entries,
                                                                   std::size_t maxEntries, std::optional<std::string> locale,
                                                                   Architecture::Logger& logger, Architecture::Clock& clock,
                                                                   double cacheTTL)
{
    using Item = typename Kind::Item;
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const std::optional<std::string> languageCode = localeLanguageCode(locale);
    std::unordered_map<boost::uuids::uuid, Item, boost::hash<boost::uuids::uuid>> resolved;
    std::unordered_set<boost::uuids::uuid, boost::hash<boost::uuids::uuid>> failed;
    const std::size_t count = std::min(maxEntries, entries.size());
    for (std::size_t index = 0; index < count; ++index) {
        typename Kind::Entry& entry = entries[index];
        if (Kind::hasItem(entry)) {
            continue;
        }
        const boost::uuids::uuid id = Kind::idOf(entry);
        if (const auto found = resolved.find(id); found != resolved.end()) {
            Kind::put(entry, found->second);
            continue;
        }
        if (std::optional<Item> cached = co_await Kind::cachedItem(id, co_await clock.now())) {
            resolved.emplace(id, *cached);
            Kind::put(entry, std::move(*cached));
            continue;
        }
        if (failed.contains(id)) {
            continue;
        }
        std::exception_ptr failure;
        try {
            Item item = kind.buildItem(co_await kind.fetchDetail(id, locale), id, languageCode);
            resolved.emplace(id, item);
            co_await Kind::storeItem(item, id, cacheTTL, co_await clock.now());
            Kind::put(entry, std::move(item));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A cancellation too: the pass goes on, and the title is tried again by the next call.
            const std::string description = Architecture::AppError(failure).description();
            logger.error([&] {
                return std::string(Kind::failurePrefix) + AccountCoding::uuidText(id) + " error=" + description;
            });
            failed.insert(id);
        }
    }
    co_return entries;
}

} // namespace Vantrel::HistoryEnrichment
