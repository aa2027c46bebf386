#pragma once

// A list of values kept as one JSON array under one defaults key, for the stores that guard it
// with their own mutex (every call below is made with that mutex held).

#include "client/defaults/UserDefaults.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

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
template <class Element>
class DefaultsBackedList {
public:
    DefaultsBackedList(std::shared_ptr<UserDefaults> defaults, std::string key, VantrelNetwork::JSONEncoder encoder,
                       VantrelNetwork::JSONDecoder decoder)
        : defaults_(std::move(defaults)), key_(std::move(key)), encoder_(std::move(encoder)),
          decoder_(std::move(decoder))
    {
    }

    const std::string& key() const noexcept { return key_; }
    /// Whether a list is held in memory because its write failed.
    bool hasUnsavedList() const noexcept { return unsaved_.has_value(); }

    std::vector<Element> load()
    {
        if (unsaved_) {
            std::vector<Element> held = *unsaved_;
            persist(held);
            return held;
        }
        const std::optional<VantrelNetwork::Data> stored = defaults_->data(key_);
        if (!stored) {
            return {};
        }
        std::vector<Readable> read;
        try {
            read = decoder_.template decode<std::vector<Readable>>(*stored);
        } catch (const VantrelNetwork::DecodingError&) {
            (void)defaults_->removeValue(key_);
            return {};
        }
        std::vector<Element> elements;
        elements.reserve(read.size());
        for (Readable& element : read) {
            if (element.value) {
                elements.push_back(std::move(*element.value));
            }
        }
        return elements;
    }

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
        if (written) {
            unsaved_.reset();
        } else {
            unsaved_ = elements;
        }
    }

private:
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
};

} // namespace Vantrel
