#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Binary property lists laid out by hand, object by object, for tests that must not read what the
// code under test writes: "bplist00", the objects in the order added, a table of 4-byte offsets and
// the 32-byte trailer (6 unused bytes, offset size 4, reference size 2, object count, top object,
// table offset). References are 2-byte object numbers.
namespace handplist {

inline std::string BigEndian(uint64_t value, size_t width) {
    std::string out;
    for (size_t i = width; i-- > 0;) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// A marker of kind (its high four bits) with a count; 15 or more follows as an 8-byte integer.
inline std::string Marker(unsigned kind, uint64_t count) {
    if (count < 15) {
        return std::string(1, static_cast<char>((kind << 4) | count));
    }
    return std::string(1, static_cast<char>((kind << 4) | 0x0F)) + static_cast<char>(0x13) +
           BigEndian(count, 8);
}

class List {
public:
    size_t Ascii(const std::string& text) { return Add(Marker(0x5, text.size()) + text); }
    size_t Data(const std::string& bytes) { return Add(Marker(0x4, bytes.size()) + bytes); }
    // An 8-byte integer (a negative one as its two's complement).
    size_t Integer(int64_t value) {
        return Add(std::string(1, static_cast<char>(0x13)) + BigEndian(static_cast<uint64_t>(value), 8));
    }
    size_t Real(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return Add(std::string(1, static_cast<char>(0x23)) + BigEndian(bits, 8));
    }
    size_t Boolean(bool value) { return Add(std::string(1, static_cast<char>(value ? 0x09 : 0x08))); }
    // A UID of 4 bytes.
    size_t Uid(uint32_t value) { return Add(std::string(1, static_cast<char>(0x83)) + BigEndian(value, 4)); }
    size_t Array(const std::vector<size_t>& members) {
        return Add(Marker(0xA, members.size()) + Refs(members));
    }
    size_t Dict(const std::vector<std::pair<size_t, size_t>>& entries) {
        std::vector<size_t> keys;
        std::vector<size_t> values;
        for (const auto& [key, value] : entries) {
            keys.push_back(key);
            values.push_back(value);
        }
        return Add(Marker(0xD, entries.size()) + Refs(keys) + Refs(values));
    }
    // A dictionary whose keys are new ASCII texts.
    size_t Fields(const std::vector<std::pair<std::string, size_t>>& entries) {
        std::vector<std::pair<size_t, size_t>> pairs;
        for (const auto& [key, value] : entries) {
            pairs.emplace_back(Ascii(key), value);
        }
        return Dict(pairs);
    }

    // The whole list with object top at its root.
    std::string Write(size_t top) const {
        std::string body = "bplist00";
        std::vector<uint64_t> offsets;
        for (const std::string& object : mObjects) {
            offsets.push_back(body.size());
            body += object;
        }
        const uint64_t table = body.size();
        for (const uint64_t offset : offsets) {
            body += BigEndian(offset, 4);
        }
        return body + std::string(6, '\0') + static_cast<char>(4) + static_cast<char>(2) +
               BigEndian(mObjects.size(), 8) + BigEndian(top, 8) + BigEndian(table, 8);
    }

private:
    static std::string Refs(const std::vector<size_t>& refs) {
        std::string out;
        for (const size_t ref : refs) {
            out += BigEndian(ref, 2);
        }
        return out;
    }
    size_t Add(std::string bytes) {
        mObjects.push_back(std::move(bytes));
        return mObjects.size() - 1;
    }
    std::vector<std::string> mObjects;
};

// An array naming outerUses times one inner array, which names innerUses times the text or data
// shared: what it hands out multiplies level by level while its bytes stay small. Returns the
// outer array's object number.
inline size_t NestedRepeats(List& list, const std::string& shared, bool text, size_t innerUses,
                            size_t outerUses) {
    const size_t entry = text ? list.Ascii(shared) : list.Data(shared);
    const size_t inner = list.Array(std::vector<size_t>(innerUses, entry));
    return list.Array(std::vector<size_t>(outerUses, inner));
}

// The top dictionary of a keyed archive around "$objects" (list objects, "$null" first) whose
// root is $objects[root]: {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root":
// UID root}, "$objects": [...]}. Returns the whole list.
inline std::string KeyedArchive(List& list, const std::vector<size_t>& objects, uint32_t root) {
    const size_t top = list.Fields({{"$archiver", list.Ascii("NSKeyedArchiver")},
                                    {"$version", list.Integer(100000)},
                                    {"$top", list.Fields({{"root", list.Uid(root)}})},
                                    {"$objects", list.Array(objects)}});
    return list.Write(top);
}

// A class record {"$classname": name, "$classes": [chain...]}.
inline size_t ClassRecord(List& list, const std::string& name, const std::vector<std::string>& chain) {
    std::vector<size_t> names;
    for (const std::string& c : chain) {
        names.push_back(list.Ascii(c));
    }
    return list.Fields({{"$classname", list.Ascii(name)}, {"$classes", list.Array(names)}});
}

// A keyed archive whose list (an "NSArray") names one entry, the text or data shared, uses times.
// With a wrapper class the root is an object of that class holding the list as its field "array"
// and the inline integer fields numbers, else the list itself. Small however often the entry is named: each
// use is a 2-byte reference to one UID.
inline std::string RepeatingArchive(const std::string& shared, bool text, size_t uses,
                                    const std::string& wrapper = "",
                                    const std::vector<std::pair<std::string, int64_t>>& numbers = {}) {
    List l;
    // $objects: "$null", the root object and its class record when there is a wrapper, then the
    // list, its record and the entry.
    const uint32_t first = wrapper.empty() ? 1 : 3;
    std::vector<size_t> objects = {l.Ascii("$null")};
    if (!wrapper.empty()) {
        std::vector<std::pair<std::string, size_t>> fields = {{"array", l.Uid(first)}, {"$class", l.Uid(2)}};
        for (const auto& [name, value] : numbers) {
            fields.emplace_back(name, l.Integer(value));
        }
        objects.push_back(l.Fields(fields));
        objects.push_back(ClassRecord(l, wrapper, {wrapper, "NSObject"}));
    }
    const size_t uid = l.Uid(first + 2);
    objects.push_back(
        l.Fields({{"NS.objects", l.Array(std::vector<size_t>(uses, uid))}, {"$class", l.Uid(first + 1)}}));
    objects.push_back(ClassRecord(l, "NSArray", {"NSArray", "NSObject"}));
    objects.push_back(text ? l.Ascii(shared) : l.Data(shared));
    return KeyedArchive(l, objects, 1);
}

// How far a case that reads a hostile archive lets the process's address space grow
// (testsupport::AddressSpaceBound): many times what a read within its budget holds (the input and
// a budget's tens of mebibytes, with the copies the callers make), and reached within a second by a
// reader that would unfold the archive's shared objects uncounted.
constexpr uint64_t kReadGrowthBound = uint64_t(1) << 30;

} // namespace handplist
