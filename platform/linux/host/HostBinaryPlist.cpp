#include "HostBinaryPlist.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <plist/plist.h>

#include "HostLog.h"

namespace host {

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// Counts the values met so far, dictionary keys among them, against the bound of one list.
struct BinaryPlistBudget {
    size_t values = 0;
    bool Take() { return ++values <= kMaxBinaryPlistValues; }
};

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing past U+10FFFF. The library
// writes text that is not ASCII as UTF-16, and would give back any other sequence as another text.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length, and the range its second byte must fall in.
        size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;  // shorter forms of U+0000..U+07FF
            high = c == 0xED ? 0x9F : 0xBF; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            low = c == 0xF0 ? 0x90 : 0x80;  // shorter forms of U+0000..U+FFFF
            high = c == 0xF4 ? 0x8F : 0xBF; // past U+10FFFF
        } else {
            return false;
        }
        if (text.size() - i - 1 < extra) {
            return false;
        }
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (size_t k = 2; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

std::optional<PlistValue> FromNode(plist_t node, int depth, BinaryPlistBudget& budget) {
    if (node == nullptr || depth > kMaxBinaryPlistDepth || !budget.Take()) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // A text ends at a NUL byte, as it does when written; bytes that are no UTF-8 are no
            // text.
            std::string value = text != nullptr ? std::string(text, length) : std::string();
            value.resize(std::strlen(value.c_str()));
            if (!IsUtf8(value)) {
                return std::nullopt;
            }
            return PlistValue::String(std::move(value));
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Eight bytes hold a negative number as its two's complement.
            return PlistValue::Integer(static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            return PlistValue::Real(value);
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue::Boolean(value != 0);
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return PlistValue::Data(bytes != nullptr ? std::string(bytes, length) : std::string());
        }
        case PLIST_ARRAY: {
            PlistValue::Array items;
            const uint32_t count = plist_array_get_size(node);
            for (uint32_t i = 0; i < count; ++i) {
                std::optional<PlistValue> item = FromNode(plist_array_get_item(node, i), depth + 1, budget);
                if (!item) {
                    return std::nullopt;
                }
                items.push_back(std::move(*item));
            }
            return PlistValue::MakeArray(std::move(items));
        }
        case PLIST_DICT: {
            PlistValue::Dict entries;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            bool whole = iter != nullptr;
            while (whole) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                if (key == nullptr) {
                    break;
                }
                // A key must be text the writer can give back as it was.
                whole = budget.Take() && IsUtf8(key);
                std::optional<PlistValue> item =
                    whole ? FromNode(value, depth + 1, budget) : std::optional<PlistValue>();
                if (item) {
                    entries[key] = std::move(*item);
                } else {
                    whole = false;
                }
                free(key);
            }
            free(iter);
            if (!whole) {
                return std::nullopt;
            }
            return PlistValue::MakeDict(std::move(entries));
        }
        default:
            return std::nullopt;
    }
}

PlistNode ToNode(const PlistValue& value, int depth, BinaryPlistBudget& budget) {
    if (depth > kMaxBinaryPlistDepth || !budget.Take()) {
        return nullptr;
    }
    switch (value.type()) {
        case PlistValue::Type::kString:
            // A text is written up to a NUL byte, as the XML form does.
            return PlistNode(plist_new_string(value.AsString()->c_str()));
        case PlistValue::Type::kInteger:
            return PlistNode(plist_new_uint(static_cast<uint64_t>(*value.AsInteger())));
        case PlistValue::Type::kReal:
            return PlistNode(plist_new_real(*value.AsReal()));
        case PlistValue::Type::kBoolean:
            return PlistNode(plist_new_bool(*value.AsBoolean() ? 1 : 0));
        case PlistValue::Type::kData: {
            const std::string* bytes = value.AsData();
            return PlistNode(plist_new_data(bytes->data(), bytes->size()));
        }
        case PlistValue::Type::kArray: {
            PlistNode array(plist_new_array());
            for (const PlistValue& item : *value.AsArray()) {
                PlistNode child = ToNode(item, depth + 1, budget);
                if (!child) {
                    return nullptr;
                }
                plist_array_append_item(array.get(), child.release());
            }
            return array;
        }
        case PlistValue::Type::kDict: {
            PlistNode dict(plist_new_dict());
            for (const auto& [key, item] : *value.AsDict()) {
                PlistNode child = budget.Take() ? ToNode(item, depth + 1, budget) : nullptr;
                if (!child) {
                    return nullptr;
                }
                plist_dict_set_item(dict.get(), key.c_str(), child.release());
            }
            return dict;
        }
    }
    return nullptr;
}

uint64_t BigEndian(const std::string& bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Whether the objects of a binary list nest no deeper than the bounds and, every shared object
// counted at each of its uses, hold no more values than they allow, with no object holding itself.
// The library below reads nested objects by recursion and copies shared ones at every use: a deep
// or a widely shared list would exhaust its stack or the memory before any bound of ours applied.
bool ShapeWithinBounds(const std::string& bytes, bool& overBudget) {
    constexpr size_t kTrailerBytes = 32;
    if (bytes.size() < 8 + kTrailerBytes) {
        return false;
    }
    const size_t trailer = bytes.size() - kTrailerBytes;
    const size_t offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const size_t refSize = static_cast<unsigned char>(bytes[trailer + 7]);
    const uint64_t objects = BigEndian(bytes, trailer + 8, 8);
    const uint64_t top = BigEndian(bytes, trailer + 16, 8);
    const uint64_t table = BigEndian(bytes, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objects == 0 ||
        objects > kMaxBinaryPlistValues || top >= objects || table < 8 || table > trailer ||
        (trailer - table) / offsetSize < objects) {
        return false;
    }
    // The count in the marker at at (a length or a number of children), which moves at past it:
    // 15 means the count follows as an integer object of 1, 2, 4 or 8 bytes. False when it does
    // not lie before the table.
    const auto countAt = [&](size_t& at, uint64_t& count) {
        count = static_cast<unsigned char>(bytes[at]) & 0x0F;
        ++at;
        if (count != 0x0F) {
            return true;
        }
        if (at >= table || (static_cast<unsigned char>(bytes[at]) >> 4) != 0x1) {
            return false;
        }
        const size_t width = size_t(1) << (static_cast<unsigned char>(bytes[at]) & 0x03);
        if (table - at - 1 < width) {
            return false;
        }
        count = BigEndian(bytes, at + 1, width);
        at += 1 + width;
        return true;
    };
    // The object's children: their references' first byte and their count, and the bytes the
    // object itself hands out (a text's or data's); false when they do not lie between the object
    // and the offset table.
    const auto children = [&](uint64_t object, size_t& refs, uint64_t& count, uint64_t& own) {
        const uint64_t at = BigEndian(bytes, static_cast<size_t>(table + object * offsetSize), offsetSize);
        if (at < 8 || at >= table) {
            return false;
        }
        const unsigned marker = static_cast<unsigned char>(bytes[at]);
        count = 0;
        own = 0;
        refs = static_cast<size_t>(at);
        const unsigned high = marker >> 4;
        // Data, ASCII, UTF-16 and UTF-8 texts: what the library copies out at each use. A length
        // that does not fit before the table is the library's to refuse.
        if (high >= 0x4 && high <= 0x7) {
            if (!countAt(refs, own)) {
                return false;
            }
            own = std::min<uint64_t>(own, table) * (high == 0x6 ? 2 : 1);
            count = 0;
            return true;
        }
        // Arrays, the two kinds of set (which the library reads as arrays) and dictionaries.
        if (high < 0xA || high > 0xD) {
            refs = static_cast<size_t>(at + 1);
            return true;
        }
        if (!countAt(refs, count)) {
            return false;
        }
        if ((marker >> 4) == 0xD) {
            count = count > kMaxBinaryPlistValues ? count : count * 2;
        }
        return count <= kMaxBinaryPlistValues && (table - refs) / refSize >= count;
    };
    enum : uint8_t { kUnseen, kOpen, kDone };
    std::vector<uint8_t> state(static_cast<size_t>(objects), kUnseen);
    std::vector<uint32_t> values(static_cast<size_t>(objects), 0);
    std::vector<uint64_t> handedOut(static_cast<size_t>(objects), 0);
    // The marker's kind (its high four bits) of an object known to be in range.
    const auto kind = [&](uint64_t object) {
        const uint64_t at = BigEndian(bytes, static_cast<size_t>(table + object * offsetSize), offsetSize);
        return at < table ? static_cast<unsigned char>(bytes[at]) >> 4 : 0xFFu;
    };
    // Whether the object is a text (ASCII or UTF-16) without a NUL, all of it before the table.
    const auto keyText = [&](uint64_t object) {
        size_t at = static_cast<size_t>(
            BigEndian(bytes, static_cast<size_t>(table + object * offsetSize), offsetSize));
        if (at < 8 || at >= table) {
            return false;
        }
        const unsigned marker = static_cast<unsigned char>(bytes[at]);
        const size_t unit = (marker >> 4) == 0x5 ? 1 : (marker >> 4) == 0x6 ? 2 : 0;
        if (unit == 0) {
            return false;
        }
        uint64_t length = 0;
        if (!countAt(at, length) || (table - at) / unit < length) {
            return false;
        }
        for (uint64_t i = 0; i < length; ++i) {
            if (BigEndian(bytes, static_cast<size_t>(at + i * unit), unit) == 0) {
                return false;
            }
        }
        return true;
    };
    struct Open {
        uint64_t object;
        size_t refs;
        uint64_t count;
        uint64_t next;
        uint64_t values;
        uint64_t keys;  // a dictionary's first count / 2 children are its keys
        uint64_t bytes; // handed out by the object and everything below it
    };
    std::vector<Open> path;
    // Adds what a child hands out to its parent's count; false beyond the budget.
    const auto spend = [&](Open& parent, uint64_t more) {
        parent.bytes += more;
        if (parent.bytes > kMaxBinaryPlistReadBytes) {
            overBudget = true;
            return false;
        }
        return true;
    };
    const auto open = [&](uint64_t object) {
        Open entry{object, 0, 0, 0, 1, 0, 0};
        if (path.size() > static_cast<size_t>(kMaxBinaryPlistDepth) ||
            !children(object, entry.refs, entry.count, entry.bytes)) {
            return false;
        }
        if (entry.bytes > kMaxBinaryPlistReadBytes) {
            overBudget = true;
            return false;
        }
        entry.keys = kind(object) == 0xD ? entry.count / 2 : 0;
        state[object] = kOpen;
        path.push_back(entry);
        return true;
    };
    if (!open(top)) {
        return false;
    }
    while (!path.empty()) {
        Open& current = path.back();
        if (current.next == current.count) {
            const uint64_t total = current.values;
            const uint64_t totalBytes = current.bytes;
            state[current.object] = kDone;
            values[current.object] = static_cast<uint32_t>(total);
            handedOut[current.object] = totalBytes;
            path.pop_back();
            if (!path.empty()) {
                path.back().values += total;
                if (path.back().values > kMaxBinaryPlistValues || !spend(path.back(), totalBytes)) {
                    return false;
                }
            }
            continue;
        }
        const uint64_t child = BigEndian(bytes, current.refs + current.next * refSize, refSize);
        const bool key = current.next < current.keys;
        ++current.next;
        if (child >= objects || state[child] == kOpen) {
            return false;
        }
        // The library stops the whole process on a key that is not a text or holds a NUL.
        if (key && !keyText(child)) {
            return false;
        }
        if (state[child] == kDone) {
            current.values += values[child];
            if (current.values > kMaxBinaryPlistValues || !spend(current, handedOut[child])) {
                return false;
            }
        } else if (!open(child)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsSafeBinaryPlist(const std::string& bytes) {
    if (!IsBinaryPlist(bytes) || bytes.size() > kMaxBinaryPlistBytes) {
        return false;
    }
    bool overBudget = false;
    if (ShapeWithinBounds(bytes, overBudget)) {
        return true;
    }
    if (overBudget) {
        Log("binary property list refused: its texts and data, counted at each use, exceed %zu bytes",
            kMaxBinaryPlistReadBytes);
    }
    return false;
}

bool IsBinaryPlist(const std::string& bytes) {
    return bytes.compare(0, 8, "bplist00") == 0;
}

std::optional<PlistValue> ParseBinaryPlist(const std::string& bytes) {
    if (!IsSafeBinaryPlist(bytes)) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistNode owner(root);
    BinaryPlistBudget budget;
    return FromNode(root, 0, budget);
}

std::optional<std::string> WriteBinaryPlist(const PlistValue& value) {
    BinaryPlistBudget budget;
    const PlistNode root = ToNode(value, 0, budget);
    if (!root) {
        return std::nullopt;
    }
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    if (out == nullptr) {
        return std::nullopt;
    }
    std::string bytes(out, length);
    plist_to_bin_free(out);
    if (bytes.size() > kMaxBinaryPlistBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace host
