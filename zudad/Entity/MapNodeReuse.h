#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Zudad {

// Keeps the nodes of a std::map's erased entries and uses them again for the next insertions.
// The run's maps by entity id shrink and grow all the time (course objects leave the manager
// when they scroll off and come back from the spawner's pools): once a map has reached its
// largest size, inserting and erasing no longer touch the heap.
template <class Map> class MapNodeReuse {
public:
    // Erases the entry at it, keeping its node. The node's value is reset to a default one first,
    // so what it held (an owning pointer) goes now, as with erase.
    void Erase(Map& map, typename Map::iterator it) {
        auto node = map.extract(it);
        node.mapped() = typename Map::mapped_type();
        mSpare.push_back(std::move(node));
    }

    // Sets map[key] = value, in a kept node when the key is new and one is at hand.
    template <class V> void Assign(Map& map, const typename Map::key_type& key, V&& value) {
        auto it = map.find(key);
        if (it != map.end()) {
            it->second = std::forward<V>(value);
            return;
        }
        if (mSpare.empty()) {
            map.emplace(key, std::forward<V>(value));
            return;
        }
        auto node = std::move(mSpare.back());
        mSpare.pop_back();
        node.key() = key;
        node.mapped() = std::forward<V>(value);
        map.insert(std::move(node));
    }

    // Makes nodes ahead, so that `room` entries more than the map holds now are inserted without
    // touching the heap, and so is erasing every entry afterwards.
    void Reserve(const Map& map, std::size_t room) {
        mSpare.reserve(map.size() + mSpare.size() + room);
        while (mSpare.size() < room) {
            Map maker;
            maker.emplace(typename Map::key_type(), typename Map::mapped_type());
            mSpare.push_back(maker.extract(maker.begin()));
        }
    }

    std::size_t SpareCount() const { return mSpare.size(); }

private:
    std::vector<typename Map::node_type> mSpare;
};

} // namespace Zudad
