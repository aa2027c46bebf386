#pragma once

// A list of values kept as one JSON array under one defaults key, for the stores that guard it
// with their own mutex (every call below is made with that mutex held).

#include "architecture/logging/Logger.h"
#include "client/defaults/UserDefaults.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

/// The complete elements of a JSON array's text, in order, up to the first place where the text
/// stops being one (a cut, a stray byte); `whole` when the text is one array and nothing else.
/// Each element's own content is not checked.
struct JSONArrayElements {
    std::vector<std::string_view> elements;
    bool whole = false;
};
JSONArrayElements scanJSONArrayElements(std::string_view text);

/// The first free key of the form "<key>.unreadable", "<key>.unreadable.2", … (at most 100), or
/// none when the defaults cannot tell or every one is taken.
std::optional<std::string> freeAsideKey(const UserDefaults& defaults, const std::string& key);

/// Reads go element by element: every element that reads is kept, one that does not is skipped,
/// and a value cut short (or damaged further on) keeps every complete element before the damage.
/// A stored value that does not read whole (an element skipped, a cut, not a JSON array, not data)
/// is never deleted or overwritten: it is first copied as it is to a free key beside it
/// (`freeAsideKey`), logged once, and then the list of what read is written in its place. When it
/// cannot be copied aside, the stored value is treated like a failed read (below).
///
/// A write the defaults report as failed (full disk, read-only folder) is not lost: the list is
/// kept in memory, every read answers it, and every later call tries to write it again until one
/// write succeeds. An empty list deletes the key.
///
/// A read the defaults report as failed (an I/O error, not a missing value) writes nothing, so
/// the stored list is neither overwritten nor deleted: a change made meanwhile is held and
/// applied, in order, to the stored list at the first call that reads it again, which then writes
/// the result. Until then reads answer what the held changes make of an empty list.
template <class Element>
class DefaultsBackedList {
public:
    /// A change of the list; it may be applied again later, so it holds copies of what it uses.
    using Change = std::function<void(std::vector<Element>&)>;

    DefaultsBackedList(std::shared_ptr<UserDefaults> defaults, std::string key, VantrelNetwork::JSONEncoder encoder,
                       VantrelNetwork::JSONDecoder decoder, std::shared_ptr<Architecture::Logger> logger = nullptr)
        : defaults_(std::move(defaults)), key_(std::move(key)), encoder_(std::move(encoder)),
          decoder_(std::move(decoder)), logger_(std::move(logger))
    {
    }

    const std::string& key() const noexcept { return key_; }

    /// The list; writes it first when an earlier write failed or changes are held.
    std::vector<Element> load()
    {
        std::optional<std::vector<Element>> elements = current();
        if (!elements) {
            std::vector<Element> held;
            for (const Change& change : heldChanges_) {
                change(held);
            }
            return held;
        }
        if (unsaved_ || !heldChanges_.empty() || salvaged_) {
            persist(*elements);
        }
        return std::move(*elements);
    }

    /// Applies `change` to the list and writes the result (or holds it, see above).
    void change(Change change)
    {
        std::optional<std::vector<Element>> elements = current();
        if (!elements) {
            heldChanges_.push_back(std::move(change));
            return;
        }
        change(*elements);
        persist(*elements);
    }

private:
    /// The list as it stands (the one held after a failed write, else the stored one with the held
    /// changes applied), or none when the defaults cannot be read.
    std::optional<std::vector<Element>> current()
    {
        if (unsaved_) {
            return *unsaved_;
        }
        const DefaultsRead stored = defaults_->read(key_);
        if (stored.failed) {
            return std::nullopt;
        }
        std::vector<Element> elements;
        if (stored.value && !readWhole(*stored.value, elements)) {
            if (!setAside(*stored.value, elements.size())) {
                return std::nullopt;
            }
            salvaged_ = true; // what read replaces it at the next write, which this call makes
        }
        for (const Change& change : heldChanges_) {
            change(elements);
        }
        return elements;
    }

    /// Writes `elements`, which hold every held change; kept in memory when the write fails.
    void persist(const std::vector<Element>& elements)
    {
        bool written = false;
        if (elements.empty()) {
            written = defaults_->removeValue(key_);
        } else {
            std::optional<VantrelNetwork::Data> data;
            try {
                data = encoder_.encode(elements);
            } catch (const VantrelNetwork::EncodingError&) {
                return; // nothing is written; what is stored stays
            }
            written = defaults_->setData(key_, std::move(*data));
        }
        heldChanges_.clear();
        salvaged_ = false;
        if (written) {
            unsaved_.reset();
        } else {
            unsaved_ = elements;
        }
    }

    /// Appends every element of `stored` that reads; whether that is all of it.
    bool readWhole(const DefaultsValue& stored, std::vector<Element>& elements) const
    {
        const auto* data = std::get_if<VantrelNetwork::Data>(&stored);
        if (!data) {
            return false;
        }
        std::size_t count = 0;
        try {
            std::vector<Readable> read = decoder_.template decode<std::vector<Readable>>(*data);
            count = read.size();
            elements.reserve(count + 1);
            for (Readable& element : read) {
                if (element.value) {
                    elements.push_back(std::move(*element.value));
                }
            }
            return elements.size() == count;
        } catch (const VantrelNetwork::DecodingError&) {
            // Not one readable document: read what stands before the damage.
        }
        elements.clear();
        for (std::string_view text : scanJSONArrayElements(data->view()).elements) {
            try {
                if (Readable element = decoder_.template decode<Readable>(text); element.value) {
                    elements.push_back(std::move(*element.value));
                }
            } catch (const VantrelNetwork::DecodingError&) {
            }
        }
        return false;
    }

    /// Copies the stored value that did not read whole to a free key beside it.
    bool setAside(const DefaultsValue& stored, std::size_t kept)
    {
        const std::optional<std::string> aside = freeAsideKey(*defaults_, key_);
        const bool copied = aside && defaults_->setValue(*aside, stored);
        if (logger_ && !reportedDamage_) {
            reportedDamage_ = true;
            std::string message = "The stored value of " + key_ + " did not read whole; ";
            message += copied ? "moved aside to " + *aside + ", keeping the " + std::to_string(kept) +
                                    " elements that read"
                              : "it could not be moved aside and is kept as it is, unchanged";
            logger_->error([message] { return message; });
        }
        return copied;
    }

    /// One element read on its own: absent when it does not read.
    struct Readable {
        std::optional<Element> value;
        static Readable decode(const VantrelNetwork::JsonReader& reader)
        {
            try {
                return {Element::decode(reader)};
            } catch (const VantrelNetwork::DecodingError&) {
                return {};
            }
        }
    };

    std::shared_ptr<UserDefaults> defaults_;
    std::string key_;
    VantrelNetwork::JSONEncoder encoder_;
    VantrelNetwork::JSONDecoder decoder_;
    std::shared_ptr<Architecture::Logger> logger_;
    bool reportedDamage_ = false;
    bool salvaged_ = false; // the stored value was moved aside; what read is still to be written
    std::optional<std::vector<Element>> unsaved_;
    std::vector<Change> heldChanges_; // only while `unsaved_` is absent
};

} // namespace Vantrel
