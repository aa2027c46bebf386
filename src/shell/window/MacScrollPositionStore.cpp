/*
 * Keeps scroll offsets in a hash map and their order of use in a linked list, with each map entry
 * holding the iterator of its list node. Saving and reading move that node to the back; saving a
 * new key then drops keys from the front until the count fits the capacity.
 */
#include "shell/window/MacScrollPositionStore.h"

#include <boost/container_hash/hash.hpp>

#include <cmath>

namespace Vantrel {

std::size_t MacScrollPositionStore::KeyHash::operator()(const Key& key) const noexcept
{
    std::size_t seed = std::hash<std::string>()(key.identifier);
    boost::hash_combine(seed, key.route.has_value());
    if (key.route) {
        boost::hash_combine(seed, key.route->hashValue());
    }
    return seed;
}

void MacScrollPositionStore::touch(Entry& entry)
{
    // Splicing relinks the node without copying it, so the iterator in `entry` stays valid.
    accessOrder_.splice(accessOrder_.end(), accessOrder_, entry.recency);
}

void MacScrollPositionStore::save(double offset, std::string_view identifier, const std::optional<MacContentRoute>& route)
{
    if (!std::isfinite(offset)) {
        return;
    }
    const double stored = offset < 0 ? 0 : offset;
    Key key{std::string(identifier), route};
    if (const auto found = offsets_.find(key); found != offsets_.end()) {
        found->second.offset = stored;
        touch(found->second);
        return;
    }
    accessOrder_.push_back(key);
    offsets_.emplace(std::move(key), Entry{stored, std::prev(accessOrder_.end())});
    while (accessOrder_.size() > capacity_) {
        // The map entry goes first, because its key is read from the list node that pop_front
        // destroys.
        offsets_.erase(accessOrder_.front());
        accessOrder_.pop_front();
    }
}

double MacScrollPositionStore::offset(std::string_view identifier, const std::optional<MacContentRoute>& route)
{
    const auto found = offsets_.find(Key{std::string(identifier), route});
    if (found == offsets_.end()) {
        return 0;
    }
    touch(found->second);
    return found->second.offset;
}

} // namespace Vantrel
