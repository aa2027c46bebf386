/*
 * Builds a JSON document as a tree of nodes, each writer being a light handle on one node plus the
 * shared encoding context. A scalar write resets the node to its kind and then stores the value,
 * so the last write to a slot wins. Members and elements are owned by their parent node, and the
 * links back to it let an error name its path.
 */
#include "network/coding/JsonWriter.h"

#include "network/coding/CodingError.h"
#include "network/coding/JsonContext.h"
#include "network/coding/JsonNode.h"
#include "network/coding/KeyConversion.h"

#include <cmath>

namespace VantrelNetwork {

void JsonWriter::writeNull() { node_->reset(detail::JsonNode::Kind::null); }

void JsonWriter::writeBool(bool value)
{
    node_->reset(detail::JsonNode::Kind::boolean);
    node_->boolean = value;
}

void JsonWriter::writeInteger(std::int64_t value)
{
    node_->reset(detail::JsonNode::Kind::integer);
    node_->integer = value;
}

void JsonWriter::writeUnsigned(std::uint64_t value)
{
    node_->reset(detail::JsonNode::Kind::unsignedInteger);
    node_->unsignedInteger = value;
}

void JsonWriter::writeDouble(double value)
{
    // Checked before the reset, so a rejected number leaves the slot as it was.
    if (!std::isfinite(value)) {
        throw EncodingError(codingPath(), "Unable to encode a NaN or infinite number in JSON.");
    }
    node_->reset(detail::JsonNode::Kind::number);
    node_->number = value;
}

void JsonWriter::writeString(std::string_view value)
{
    node_->reset(detail::JsonNode::Kind::string);
    node_->string.assign(value.data(), value.size());
}

void JsonWriter::writeDate(Date value) { context_->dateEncodingStrategy->encode(value, *this); }

void JsonWriter::beginObject()
{
    // Runs again for each member, so an existing object must keep what it holds.
    if (node_->kind != detail::JsonNode::Kind::object) {
        node_->reset(detail::JsonNode::Kind::object);
    }
}

void JsonWriter::beginArray()
{
    if (node_->kind != detail::JsonNode::Kind::array) {
        node_->reset(detail::JsonNode::Kind::array);
    }
}

JsonWriter JsonWriter::nested(std::string_view key)
{
    // The converted text is a temporary: "userID" becomes "user_id", which `nestedVerbatim` copies
    // into the map before it dies.
    if (context_->keyEncodingStrategy == KeyEncodingStrategy::convertToSnakeCase) {
        return nestedVerbatim(convertToSnakeCase(key));
    }
    return nestedVerbatim(key);
}

JsonWriter JsonWriter::nestedVerbatim(std::string_view key)
{
    beginObject();
    auto found = node_->members.find(key);
    if (found == node_->members.end()) {
        found = node_->members.emplace(std::string(key), std::make_unique<detail::JsonNode>()).first;
    } else {
        // Destroys the old subtree, so writers obtained earlier for this key must no longer be
        // used.
        found->second = std::make_unique<detail::JsonNode>(); // a repeated key replaces the value
    }
    detail::JsonNode* member = found->second.get();
    member->parent = node_;
    member->key = found->first;
    return JsonWriter(member, context_);
}

void JsonWriter::encodeNil(std::string_view key) { nested(key).writeNull(); }

JsonWriter JsonWriter::appendElement()
{
    beginArray();
    node_->elements.push_back(std::make_unique<detail::JsonNode>());
    detail::JsonNode* element = node_->elements.back().get();
    element->parent = node_;
    // Counted after the push: the third element gets index 2.
    element->index = node_->elements.size() - 1;
    element->isIndex = true;
    return JsonWriter(element, context_);
}

std::string JsonWriter::codingPath() const
{
    // The root of the document is no step of the path.
    const auto stepBefore = [](const detail::JsonNode* step) {
        // For element 2 of member "a", the walk goes from the element to "a" and stops there,
        // since the parent of "a" is the root.
        return step->parent && step->parent->parent ? step->parent : nullptr;
    };
    return detail::codingPathText(node_ && node_->parent ? node_ : nullptr, stepBefore);
}

} // namespace VantrelNetwork
