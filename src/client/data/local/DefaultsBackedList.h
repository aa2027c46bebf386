#pragma once

// A list of values kept as one JSON array under one defaults key, for the stores that guard it
// with their own mutex (every call below is made with that mutex held).

#include "client/defaults/UserDefaults.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// Reads keep every element that reads and skip the others, so one damaged element costs only
/// itself; a stored value that is not a JSON array is deleted and reads as empty; a value of
/// another type (not data) reads as empty and stays until the next write.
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
                       VantrelNetwork::JSONDecoder decoder)
        : defaults_(std::move(defaults)), key_(std::move(key)), encoder_(std::move(encoder)),
          decoder_(std::move(decoder))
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
        if (unsaved_ || !heldChanges_.empty()) {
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
        const auto* data = stored.value ? std::get_if<VantrelNetwork::Data>(&*stored.value) : nullptr;
        if (data) {
            std::vector<Readable> read;
            try {
                read = decoder_.template decode<std::vector<Readable>>(*data);
            } catch (const VantrelNetwork::DecodingError&) {
                (void)defaults_->removeValue(key_);
            }
            elements.reserve(read.size() + 1);
            for (Readable& element : read) {
                if (element.value) {
                    elements.push_back(std::move(*element.value));
                }
            }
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
        if (written) {
            unsaved_.reset();
        } else {
            unsaved_ = elements;
        }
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
    std::optional<std::vector<Element>> unsaved_;
    std::vector<Change> heldChanges_; // only while `unsaved_` is absent
};

} // namespace Vantrel
