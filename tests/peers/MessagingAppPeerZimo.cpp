/*
 * Plays the answering app in a share and login exchange that runs over URLs and files in
 * pasteboard folders. Incoming bytes go through BPlist, which decodes single objects on demand,
 * then ArchiveWalker, which follows an archive's UIDs into a tree of ArchivedNode;
 * ArchivedDictionary flattens that tree for ReadShare and LoginReply, while PluginRecords reads it
 * directly. Replies take the opposite way: ArchiveDictionary lays out an archive with
 * ZimoPeerListWriter, and ZimoPeerWriteFile stores it. A login has two steps in a fixed order,
 * building the reply and then putting it on the pasteboard, and LoginAnswer gives out the URL
 * after both succeed.
 */
#include "MessagingAppPeerZimo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fstream>
#include <iterator>

namespace testpeers::zimopeer {

namespace {

// Serves ReadShare twice: as the name of the item, and as the name of its folder when the share is
// not on the general pasteboard.
constexpr const char* kLargeData = "com.corvane.mzimo.api.apiLargeData";

// One value of a binary property list, as far as the exchange needs them.
struct BValue {
    enum class Kind { None, Int, Real, Bool, Data, String, Uid, Array, Dict };
    Kind kind = Kind::None;
    // Holds the value of Int and Uid, and 0 or 1 for Bool; the other kinds leave it at 0.
    uint64_t number = 0;
    double real = 0.0;
    std::string bytes;
    std::vector<uint64_t> refs; // array members, dictionary keys then values
};

// The bytes of "bplist00": header, objects, offset table, 32-byte trailer.
class BPlist {
public:
    // Keeps a reference to the bytes, not a copy, so the string must outlive this object and a
    // temporary must not be passed.
    explicit BPlist(const std::string& bytes) : mBytes(bytes) {}

    // Must return true before Object or Member is used: their arithmetic relies on the limits
    // checked here.
    bool Open() {
        // 40 is the 8-byte header plus the 32-byte trailer; anything shorter would make the
        // trailer offsets below run outside the string.
        if (mBytes.size() < 40 || mBytes.compare(0, 8, "bplist00") != 0) {
            return false;
        }
        const size_t trailer = mBytes.size() - 32;
        mOffsetSize = Byte(trailer + 6);
        mRefSize = Byte(trailer + 7);
        mCount = Big(trailer + 8, 8);
        mTop = Big(trailer + 16, 8);
        mTable = Big(trailer + 24, 8);
        // The order matters: the offset size is known to be nonzero before it divides, and the
        // table to lie before the trailer before the subtraction. Dividing the space instead of
        // multiplying the count keeps a huge count from overflowing.
        return mOffsetSize >= 1 && mOffsetSize <= 8 && mRefSize >= 1 && mRefSize <= 8 && mCount > 0 &&
               mCount < 1000000 && mTop < mCount && mTable >= 8 && mTable <= trailer &&
               (trailer - mTable) / mOffsetSize >= mCount;
    }
    uint64_t Top() const { return mTop; }

    // Decodes one object without following its references, so a list that refers to itself cannot
    // loop here. Out-of-range indexes, truncated objects and unsupported markers all give nullopt.
    std::optional<BValue> Object(uint64_t index) const {
        if (index >= mCount) {
            return std::nullopt;
        }
        const uint64_t at = Big(static_cast<size_t>(mTable + index * mOffsetSize), mOffsetSize);
        // Objects lie between the header and the offset table. With at below mTable, pos is at
        // most mTable, so the unsigned subtractions mTable - pos below cannot wrap.
        if (at < 8 || at >= mTable) {
            return std::nullopt;
        }
        const unsigned marker = Byte(at);
        const unsigned high = marker >> 4;
        size_t pos = static_cast<size_t>(at) + 1;
        BValue value;
        if (marker == 0x08 || marker == 0x09) {
            value.kind = BValue::Kind::Bool;
            value.number = marker == 0x09;
            return value;
        }
        // The low half of the marker is the power of two of the width, so 0x22 is a 4-byte float
        // and 0x23 an 8-byte double; other widths fall through and end as nullopt.
        if (high == 0x2 && (marker & 0x0F) >= 2 && (marker & 0x0F) <= 3) {
            const size_t width = size_t(1) << (marker & 0x0F);
            if (mTable - pos < width) {
                return std::nullopt;
            }
            const uint64_t bits = Big(pos, width);
            value.kind = BValue::Kind::Real;
            if (width == 8) {
                std::memcpy(&value.real, &bits, sizeof(value.real));
            } else {
                // The four bytes must be reinterpreted as a float first and then widened; copying
                // them straight into the double would give another number.
                const uint32_t narrow = static_cast<uint32_t>(bits);
                float single = 0;
                std::memcpy(&single, &narrow, sizeof(single));
                value.real = single;
            }
            return value;
        }
        if (high == 0x1 || high == 0x8) {
            // An integer stores its width as a power of two, a UID as the width less one: 0x13
            // means 8 bytes, while 0x83 means 4.
            const size_t width = high == 0x1 ? size_t(1) << (marker & 0x0F) : (marker & 0x0F) + 1;
            if (width > 16 || mTable - pos < width) {
                return std::nullopt;
            }
            value.kind = high == 0x1 ? BValue::Kind::Int : BValue::Kind::Uid;
            // Values wider than 8 bytes keep their low 8 bytes: for width 16 the read starts at
            // pos + 8.
            value.number = Big(pos + (width > 8 ? width - 8 : 0), width > 8 ? 8 : width);
            return value;
        }
        uint64_t length = marker & 0x0F;
        // A low half of 15 says that the real length follows as an integer object. For 5F 10 14
        // the width is 1, the length is 0x14 = 20, and pos moves on 2 bytes to the text.
        if (length == 0x0F) {
            if (pos >= mTable || (Byte(pos) >> 4) != 0x1 || (Byte(pos) & 0x0F) > 3) {
                return std::nullopt;
            }
            const size_t width = size_t(1) << (Byte(pos) & 0x0F);
            if (mTable - pos - 1 < width) {
                return std::nullopt;
            }
            length = Big(pos + 1, width);
            pos += 1 + width;
        }
        if (high == 0x4 || high == 0x5 || high == 0x6) {
            const uint64_t size = high == 0x6 ? length * 2 : length;
            // Testing length itself against the table offset first catches a length so large that
            // doubling it for UTF-16 wrapped round to a small size.
            if (length > mTable || mTable - pos < size) {
                return std::nullopt;
            }
            value.kind = high == 0x4 ? BValue::Kind::Data : BValue::Kind::String;
            value.bytes = mBytes.substr(pos, static_cast<size_t>(size));
            if (high == 0x6) {
                value.bytes = Utf16ToUtf8(value.bytes);
            }
            return value;
        }
        if (high == 0xA || high == 0xD) {
            const uint64_t refs = high == 0xD ? length * 2 : length;
            // As with texts, the bound on length covers a doubling that wrapped; the division then
            // proves that all references fit before the table, so the loop reads within bounds.
            if (length > mCount || (mTable - pos) / mRefSize < refs) {
                return std::nullopt;
            }
            value.kind = high == 0xA ? BValue::Kind::Array : BValue::Kind::Dict;
            for (uint64_t i = 0; i < refs; ++i) {
                value.refs.push_back(Big(static_cast<size_t>(pos + i * mRefSize), mRefSize));
            }
            return value;
        }
        return std::nullopt;
    }

    // The value of key in the dictionary d.
    std::optional<BValue> Member(const BValue& d, const std::string& key) const {
        // Anything but a dictionary gives nullopt, so callers can look up a member without
        // checking the kind first.
        if (d.kind != BValue::Kind::Dict) {
            return std::nullopt;
        }
        // Keys fill the first half and values the second: with 3 pairs, the value of key 1 is
        // reference 4. The first matching key wins if one occurs twice.
        const size_t half = d.refs.size() / 2;
        for (size_t i = 0; i < half; ++i) {
            const auto k = Object(d.refs[i]);
            if (k && k->kind == BValue::Kind::String && k->bytes == key) {
                return Object(d.refs[half + i]);
            }
        }
        return std::nullopt;
    }

private:
    unsigned Byte(uint64_t at) const { return static_cast<unsigned char>(mBytes[static_cast<size_t>(at)]); }
    // Reads a big-endian number without any bounds check; callers prove the range first. A width
    // above 8 would push the leading bytes out of the result.
    uint64_t Big(size_t at, size_t width) const {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) {
            v = (v << 8) | static_cast<unsigned char>(mBytes[at + i]);
        }
        return v;
    }
    static std::string Utf16ToUtf8(const std::string& be) {
        std::string out;
        for (size_t i = 0; i + 1 < be.size(); i += 2) {
            const unsigned cp =
                (static_cast<unsigned char>(be[i]) << 8) | static_cast<unsigned char>(be[i + 1]);
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                // Two-byte form: U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        return out;
    }

    const std::string& mBytes;
    size_t mOffsetSize = 0;
    size_t mRefSize = 0;
    uint64_t mCount = 0;
    uint64_t mTop = 0;
    uint64_t mTable = 0;
};

// Returns the scheme in lower case, so comparisons must use lower-case names. Without "://" the
// result is empty and rest is left untouched.
std::string SchemeAndRest(const std::string& url, std::string* rest) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) {
        return "";
    }
    *rest = url.substr(colon + 3);
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// Looks at the first three bytes, FF D8 FF, and nothing after them; shorter input is no JPEG.
bool StartsJpeg(const std::string& bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

} // namespace

bool IsShareRequest(const std::string& url) {
    std::string rest;
    // The scheme is compared first because that call fills rest. 13 is the length of
    // "share/to_fri?", so the question mark must follow the action directly.
    return SchemeAndRest(url, &rest) == "mzimoapi" && rest.compare(0, 13, "share/to_fri?") == 0;
}

// Splits the text after the first question mark into pairs without percent-decoding. For
// "?a=1&a=2&b&c=x==" the result is a = "1" and c = "x==": the first of two equal keys stays and a
// part without an equals sign is dropped.
std::map<std::string, std::string> Query(const std::string& url) {
    std::map<std::string, std::string> pairs;
    const size_t mark = url.find('?');
    if (mark == std::string::npos) {
        return pairs;
    }
    const std::string query = url.substr(mark + 1);
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string part = query.substr(start, end - start);
        // Cutting at the first equals sign leaves the padding at the end of a base64 value intact.
        const size_t eq = part.find('=');
        if (eq != std::string::npos && pairs.count(part.substr(0, eq)) == 0) {
            pairs[part.substr(0, eq)] = part.substr(eq + 1);
        }
        start = end + 1;
    }
    return pairs;
}

// Strict apart from blanks and line ends, which are skipped: a foreign character, a length that is
// no multiple of 4 or misplaced padding gives nullopt. Empty text decodes to an empty string,
// which is not a failure.
std::optional<std::string> Base64Decode(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string clean;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            clean += c;
        }
    }
    if (clean.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 0; i < clean.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = clean[i + k];
            size_t index = 0;
            // Padding is accepted in the last two places of the last group, and once it has begun
            // nothing else may follow, so "TQ==" passes and "TQ=A" fails.
            if (c == '=' && i + 4 == clean.size() && k >= 2) {
                ++pad;
            } else if ((index = kAlphabet.find(c)) == std::string::npos || pad > 0) {
                return std::nullopt;
            }
            v = (v << 6) | static_cast<uint32_t>(c == '=' ? 0 : index);
        }
        // The group holds 24 bits, and each padding sign takes away one byte. "TQ==" gives T = 19
        // and Q = 16, so v is 0x4D0000 and one byte comes out, "M".
        out += static_cast<char>(v >> 16);
        if (pad < 2) {
            out += static_cast<char>((v >> 8) & 0xFF);
        }
        if (pad < 1) {
            out += static_cast<char>(v & 0xFF);
        }
    }
    return out;
}

std::string Base64Encode(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k) {
            // Missing bytes count as zero, so the shifts below work alike for a full and a partial
            // group.
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (size_t k = 0; k < 4; ++k) {
            // n bytes need n + 1 symbols and the rest is padding: "sent" becomes "c2Vu" for the
            // first three bytes and "dA==" for the last one.
            out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return out;
}

namespace {

// Walks "$objects" of one archive from its root, within bounds of its own: nesting, values and the
// bytes of texts and data handed out, a shared one at each use.
class ArchiveWalker {
public:
    // Both arguments are kept by reference and must outlive the walker, which serves for one
    // archive because its counters are not reset.
    ArchiveWalker(const BPlist& plist, const BValue& objects) : mPlist(plist), mObjects(objects) {}

    // Turns a UID into a node and recurses through Instance. One failure anywhere below makes the
    // whole result nullopt, so callers get no partial trees.
    std::optional<ArchivedNode> Node(uint64_t uid, int depth) {
        // The depth limit ends an archive whose objects refer to each other in a circle, and the
        // count ends one that reuses shared objects so often that the tree would explode. The root
        // has depth 0, so depth 32 is the last accepted.
        if (uid >= mObjects.refs.size() || depth > 32 || ++mValues > 200000) {
            return std::nullopt;
        }
        ArchivedNode node;
        // UID 0 is the archive's null; it yields a default node rather than nullopt, so a null
        // field does not make the whole archive fail.
        if (uid == 0) {
            return node;
        }
        // Two lookups are needed: the UID is a position in "$objects", and the reference found
        // there is the index of the object in the property list.
        const auto entry = mPlist.Object(mObjects.refs[static_cast<size_t>(uid)]);
        if (!entry) {
            return std::nullopt;
        }
        switch (entry->kind) {
            case BValue::Kind::String:
            case BValue::Kind::Data:
                return Held(*entry);
            case BValue::Kind::Int:
            case BValue::Kind::Bool:
            case BValue::Kind::Real:
                return Scalar(*entry);
            case BValue::Kind::Dict:
                return Instance(*entry, depth);
            // A bare array or UID is refused as an entry, since members of a collection are
            // reached through its instance.
            default:
                return std::nullopt;
        }
    }

private:
    static constexpr size_t kPeerArchiveBudget = 64 * 1024 * 1024;

    // A text or data value, counted against the bound at each use.
    std::optional<ArchivedNode> Held(const BValue& value) {
        // Each use makes a copy, so each must count: one data value of 1 MiB used 65 times passes
        // the 64 MiB budget although the file holds it once.
        mBytes += value.bytes.size();
        if (mBytes > kPeerArchiveBudget) {
            return std::nullopt;
        }
        ArchivedNode node;
        node.kind = value.kind == BValue::Kind::String ? ArchivedNode::Kind::Text : ArchivedNode::Kind::Data;
        node.bytes = value.bytes;
        return node;
    }

    // Takes the kinds stored inline as numbers. Booleans become integers 0 and 1, so readers of
    // the tree cannot tell them from numbers.
    static std::optional<ArchivedNode> Scalar(const BValue& value) {
        ArchivedNode node;
        if (value.kind == BValue::Kind::Int) {
            node.kind = ArchivedNode::Kind::Integer;
            // The eight bytes are taken as two's complement, so a value with all bits set becomes
            // -1.
            node.integer = static_cast<int64_t>(value.number);
        } else if (value.kind == BValue::Kind::Bool) {
            node.kind = ArchivedNode::Kind::Integer;
            node.integer = static_cast<int64_t>(value.number);
        } else if (value.kind == BValue::Kind::Real) {
            node.kind = ArchivedNode::Kind::Real;
            node.real = value.real;
        } else {
            return std::nullopt;
        }
        return node;
    }

    // The UIDs a list of the archive holds.
    std::optional<std::vector<uint64_t>> Uids(const std::optional<BValue>& list) const {
        if (!list || list->kind != BValue::Kind::Array) {
            return std::nullopt;
        }
        std::vector<uint64_t> uids;
        for (const uint64_t ref : list->refs) {
            const auto uid = mPlist.Object(ref);
            if (!uid || uid->kind != BValue::Kind::Uid) {
                return std::nullopt;
            }
            uids.push_back(uid->number);
        }
        return uids;
    }

    // An instance: a collection of the app's classes or an object with fields.
    std::optional<ArchivedNode> Instance(const BValue& dict, int depth) {
        const auto classUid = mPlist.Member(dict, "$class");
        // UID 0 is the null entry and cannot be a class record; the upper bound guards the index
        // used just below.
        if (!classUid || classUid->kind != BValue::Kind::Uid || classUid->number == 0 ||
            classUid->number >= mObjects.refs.size()) {
            return std::nullopt;
        }
        const auto record = mPlist.Object(mObjects.refs[static_cast<size_t>(classUid->number)]);
        const auto name = record ? mPlist.Member(*record, "$classname") : std::nullopt;
        if (!name || name->kind != BValue::Kind::String) {
            return std::nullopt;
        }
        ArchivedNode node;
        node.className = name->bytes;
        if (node.className == "NSArray" || node.className == "NSMutableArray") {
            const auto members = Uids(mPlist.Member(dict, "NS.objects"));
            if (!members) {
                return std::nullopt;
            }
            node.kind = ArchivedNode::Kind::List;
            for (const uint64_t uid : *members) {
                auto item = Node(uid, depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                node.items.push_back(std::move(*item));
            }
            return node;
        }
        if (node.className == "NSDictionary" || node.className == "NSMutableDictionary") {
            const auto keys = Uids(mPlist.Member(dict, "NS.keys"));
            const auto members = Uids(mPlist.Member(dict, "NS.objects"));
            // Keys and values are parallel lists, so equal lengths are what make the shared index
            // below valid.
            if (!keys || !members || keys->size() != members->size()) {
                return std::nullopt;
            }
            node.kind = ArchivedNode::Kind::Map;
            for (size_t i = 0; i < keys->size(); ++i) {
                auto key = Node((*keys)[i], depth + 1);
                auto item = Node((*members)[i], depth + 1);
                if (!key || !item || key->kind != ArchivedNode::Kind::Text) {
                    return std::nullopt;
                }
                // A key that occurs twice keeps its last value here, unlike BPlist::Member, where
                // the first one wins.
                node.fields[key->bytes] = std::move(*item);
            }
            return node;
        }
        const bool text = node.className == "NSString" || node.className == "NSMutableString";
        if (text || node.className == "NSData" || node.className == "NSMutableData") {
            // The app's archiver keeps a mutable text (bytes) in an object of its own, under
            // "NS.string" ("NS.data"), held there or named by a UID.
            const auto held = mPlist.Member(dict, text ? "NS.string" : "NS.data");
            std::optional<ArchivedNode> value;
            if (held && held->kind == BValue::Kind::Uid) {
                // Going through Node counts the inner value against the same limits, so wrappers
                // nested in each other also come to an end.
                value = Node(held->number, depth + 1);
            } else if (held && (held->kind == BValue::Kind::String || held->kind == BValue::Kind::Data)) {
                value = Held(*held);
            }
            const ArchivedNode::Kind kind = text ? ArchivedNode::Kind::Text : ArchivedNode::Kind::Data;
            // The content must suit the class: bytes under "NS.string" or a text under "NS.data"
            // reject the archive.
            if (!value || value->kind != kind) {
                return std::nullopt;
            }
            // The inner value is returned in place of the wrapper, so callers see the same kind of
            // node for a mutable and a plain text.
            return value;
        }
        node.kind = ArchivedNode::Kind::Object;
        const size_t half = dict.refs.size() / 2;
        for (size_t i = 0; i < half; ++i) {
            const auto key = mPlist.Object(dict.refs[i]);
            const auto value = mPlist.Object(dict.refs[half + i]);
            if (!key || !value || key->kind != BValue::Kind::String) {
                return std::nullopt;
            }
            // Names with a leading dollar sign, such as "$class", belong to the archiver and are
            // not fields of the object.
            if (key->bytes.empty() || key->bytes[0] == '$') {
                continue;
            }
            // Objects are named by UID while numbers stand inline. A text or data value inline is
            // refused by Scalar, which fails the whole archive.
            auto field = value->kind == BValue::Kind::Uid ? Node(value->number, depth + 1) : Scalar(*value);
            if (!field) {
                return std::nullopt;
            }
            node.fields[key->bytes] = std::move(*field);
        }
        return node;
    }

    const BPlist& mPlist;
    const BValue& mObjects;
    // Both counters run over the whole walk, not per branch, so many small branches add up to the
    // same limits.
    size_t mValues = 0;
    size_t mBytes = 0;
};

} // namespace

// The pointer leads into this node's own map; it stays good as long as the node lives and the
// entry is not removed.
const ArchivedNode* ArchivedNode::Field(const std::string& key) const {
    const auto found = fields.find(key);
    return found == fields.end() ? nullptr : &found->second;
}

// Checks the archive's frame before walking it: archiver name, version, object list and a root
// given as a UID. The plist and the object list stay local here, which is long enough for the
// walker that refers to them.
std::optional<ArchivedNode> ReadArchive(const std::string& bytes) {
    BPlist plist(bytes);
    if (!plist.Open()) {
        return std::nullopt;
    }
    const auto top = plist.Object(plist.Top());
    // Each lookup depends on the one before, so damage at any level comes through as an empty
    // optional and is caught by the one check below.
    const auto archiver = top ? plist.Member(*top, "$archiver") : std::nullopt;
    const auto version = top ? plist.Member(*top, "$version") : std::nullopt;
    const auto objects = top ? plist.Member(*top, "$objects") : std::nullopt;
    const auto topDict = top ? plist.Member(*top, "$top") : std::nullopt;
    const auto root = topDict ? plist.Member(*topDict, "root") : std::nullopt;
    if (!archiver || archiver->bytes != "NSKeyedArchiver" || !version || version->kind != BValue::Kind::Int ||
        version->number != 100000 || !objects || objects->kind != BValue::Kind::Array ||
        objects->refs.empty() || !root || root->kind != BValue::Kind::Uid) {
        return std::nullopt;
    }
    // Entry 0 is the null marker.
    const auto null = plist.Object(objects->refs[0]);
    if (!null || null->kind != BValue::Kind::String || null->bytes != "$null") {
        return std::nullopt;
    }
    ArchiveWalker walker(plist, *objects);
    return walker.Node(root->number, 0);
}

// Keeps texts and data as plain bytes, so the caller cannot tell the two apart. Entries of other
// kinds are left out without failing; a root that is not a dictionary fails.
std::optional<std::map<std::string, std::string>> ArchivedDictionary(const std::string& bytes) {
    const auto root = ReadArchive(bytes);
    if (!root || root->kind != ArchivedNode::Kind::Map) {
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : root->fields) {
        if (value.kind == ArchivedNode::Kind::Data || value.kind == ArchivedNode::Kind::Text) {
            out[key] = value.bytes;
        }
    }
    return out;
}

std::optional<std::vector<PluginRecord>> PluginRecords(const std::string& bytes) {
    // The list: an object of the class "ZimoDataArray" whose "array" holds one archive per record.
    const auto root = ReadArchive(bytes);
    // Points into root, which therefore has to stay alive until the loop over the items is done.
    const ArchivedNode* list = root ? root->Field("array") : nullptr;
    if (!root || root->kind != ArchivedNode::Kind::Object || root->className != "ZimoDataArray" ||
        list == nullptr || list->kind != ArchivedNode::Kind::List) {
        return std::nullopt;
    }
    std::vector<PluginRecord> records;
    for (const ArchivedNode& block : list->items) {
        // The null marker of an element that could not be archived holds no record.
        if (block.kind == ArchivedNode::Kind::Object && block.className == "NSNull") {
            continue;
        }
        // Every record is an archive inside the outer one, so it gets a fresh walker with limits
        // of its own.
        const auto record = block.kind == ArchivedNode::Kind::Data ? ReadArchive(block.bytes) : std::nullopt;
        // One unreadable record or one of another class rejects the full list instead of
        // shortening it.
        if (!record || record->kind != ArchivedNode::Kind::Object ||
            record->className != "ZimoPluginMetadata") {
            return std::nullopt;
        }
        PluginRecord out;
        // A field that is missing or is no text reads as empty, so a record may lack fields
        // without being refused.
        const auto text = [&record](const char* key) {
            const ArchivedNode* field = record->Field(key);
            return field != nullptr && field->kind == ArchivedNode::Kind::Text ? field->bytes : std::string();
        };
        const ArchivedNode* version = record->Field("ApiVersion");
        out.apiVersion =
            version != nullptr && version->kind == ArchivedNode::Kind::Integer ? version->integer : 0;
        out.scheme = text("scheme");
        out.displayName = text("displayName");
        out.bundleIdentifier = text("bundleIdentifier");
        out.version = text("version");
        if (const ArchivedNode* icons = record->Field("iconFiles");
            icons != nullptr && icons->kind == ArchivedNode::Kind::Map) {
            for (const auto& [name, icon] : icons->fields) {
                // Keeps the byte count of each icon under its name, not the image itself.
                out.iconBytes[name] = icon.bytes.size();
            }
        }
        records.push_back(std::move(out));
    }
    return records;
}

// Fills the share in stages. The URL fields come first, and each early return after them hands
// back those fields with an empty jpeg, so a missing or unreadable pasteboard is not reported as
// an error.
ZimoShare ReadShare(const std::string& url, const std::optional<std::string>& dir) {
    ZimoShare share;
    const auto query = Query(url);
    const auto text = [&query](const char* key) {
        const auto found = query.find(key);
        // A value that does not decode becomes a visible marker text, which keeps it apart from a
        // key that is absent and reads as empty.
        return found == query.end() ? std::string() : Base64Decode(found->second).value_or("<bad base64>");
    };
    const auto plain = [&query](const char* key) {
        const auto found = query.find(key);
        return found == query.end() ? std::string() : found->second;
    };
    share.scene = plain("cflag");
    share.fileType = plain("file_type");
    share.title = text("title");
    share.description = text("description");
    share.url = text("url");
    if (!dir) {
        return share;
    }
    // The item keeps its name in both cases and the folder changes: "general" when the URL says
    // generalpastboard=1, otherwise a folder named like the item.
    const std::string board = *dir + "/" + (plain("generalpastboard") == "1" ? "general" : kLargeData);
    const std::string path = board + "/" + kLargeData;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails the regular-file test. The size is
    // checked before reading because the whole file is loaded into memory.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 64 * 1024 * 1024) {
        return share;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Closed here because the same path is opened again below to be emptied.
    in.close();
    const auto large = ArchivedDictionary(bytes);
    if (!large) {
        return share;
    }
    // Images and files carry their content under "file_data"; for other types the preview picture
    // is taken.
    const char* key = share.fileType == "img" || share.fileType == "file" ? "file_data" : "previewimagedata";
    const auto picture = large->find(key);
    // Without a JPEG the item stays as it is. With one it is emptied but not removed, so a second
    // read finds too few bytes for a property list and returns no picture.
    if (picture != large->end() && StartsJpeg(picture->second)) {
        share.jpeg.assign(picture->second.begin(), picture->second.end());
        // The reader consumes the exchange.
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    }
    return share;
}

std::optional<std::string> ShareAnswer(const std::string& url, bool accept, int32_t code) {
    const auto query = Query(url);
    const auto callback = query.find("callback_name");
    if (callback == query.end() || callback->second.empty()) {
        return std::nullopt;
    }
    return callback->second + "://response_from_zimo?error=" + (accept ? "0" : std::to_string(code)) +
           "&error_description=" + Base64Encode(accept ? "sent" : "not sent");
}

namespace {

// One object of a binary property list with the indexes of the objects it refers to.
struct ZimoPeerObject {
    // The encoded bytes before any references: the complete object for texts, integers and UIDs,
    // just the marker and length for arrays and dictionaries.
    std::string head;
    std::vector<size_t> refs;
};

// The counterpart of BPlist::Big, highest byte first: 300 in two bytes is 01 2C.
std::string ZimoPeerBig(uint64_t value, size_t width) {
    std::string out;
    for (size_t i = width; i-- > 0;) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// The marker byte of kind with a length, followed by an integer object when it is 15 or more.
std::string ZimoPeerMarker(unsigned kind, size_t length) {
    // A text of 3 bytes gets the single byte 53; one of 20 bytes gets 5F, then 13 and the length
    // in 8 bytes, the form BPlist::Object unpacks.
    std::string head(1, static_cast<char>((kind << 4) | (length < 15 ? length : 15)));
    if (length >= 15) {
        head += static_cast<char>(0x13) + ZimoPeerBig(length, 8);
    }
    return head;
}

// Collects objects in the order they are added and hands back the index of each. Parents name
// their children by index, so children must be added first; the bytes are put together in Write.
class ZimoPeerListWriter {
public:
    size_t Text(const std::string& text) { return Add({ZimoPeerMarker(0x5, text.size()) + text, {}}); }
    size_t Integer(uint64_t value) { return Add({static_cast<char>(0x13) + ZimoPeerBig(value, 8), {}}); }
    // A UID of 1, 2 or 4 bytes as its value needs.
    size_t Uid(uint32_t value) {
        // The low half of the marker holds the width less one, so 300 is written as 81 01 2C.
        const size_t width = value < 0x100 ? 1 : value < 0x10000 ? 2 : 4;
        return Add({std::string(1, static_cast<char>(0x80 | (width - 1))) + ZimoPeerBig(value, width), {}});
    }
    size_t Array(const std::vector<size_t>& items) { return Add({ZimoPeerMarker(0xA, items.size()), items}); }
    size_t Dict(const std::vector<std::pair<size_t, size_t>>& pairs) {
        // All keys go before all values, the layout in which BPlist::Member searches.
        std::vector<size_t> refs;
        for (const auto& pair : pairs) {
            refs.push_back(pair.first);
        }
        for (const auto& pair : pairs) {
            refs.push_back(pair.second);
        }
        return Add({ZimoPeerMarker(0xD, pairs.size()), refs});
    }
    // The list with top as its root.
    std::string Write(size_t top) const {
        std::string body = "bplist00";
        std::vector<uint64_t> offsets;
        for (const auto& object : mObjects) {
            // The offset is taken before the object is appended, so it marks the object's first
            // byte, header included.
            offsets.push_back(body.size());
            body += object.head;
            for (const size_t ref : object.refs) {
                // Two bytes hold indexes up to 65535, which bounds the number of objects in a
                // list; the width must agree with the reference size in the trailer.
                body += ZimoPeerBig(ref, 2);
            }
        }
        const uint64_t tableAt = body.size();
        for (const uint64_t offset : offsets) {
            body += ZimoPeerBig(offset, 8);
        }
        // The trailer comes to 32 bytes: six zeros, offset size 8, reference size 2, then count,
        // root index and table position in 8 bytes each. BPlist::Open reads them at these places.
        return body + std::string(6, '\0') + static_cast<char>(8) + static_cast<char>(2) +
               ZimoPeerBig(mObjects.size(), 8) + ZimoPeerBig(top, 8) + ZimoPeerBig(tableAt, 8);
    }

private:
    size_t Add(ZimoPeerObject object) {
        mObjects.push_back(std::move(object));
        return mObjects.size() - 1;
    }
    // An object's position here is its index in the finished list, so nothing may be reordered or
    // removed once an index was handed out.
    std::vector<ZimoPeerObject> mObjects;
};

// Returns nullopt for a missing file, a link or anything else that is not a regular file; an empty
// file gives an empty string.
std::optional<std::string> ZimoPeerReadFile(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ZimoPeerWriteFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    // Makes one folder level, so the parent must exist already; a folder that is there is fine.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // The temporary file lies in the target folder so that the rename stays on one file system,
    // and the process id keeps parallel processes from sharing it.
    const std::string temp = folder + "/.zimo-peer-" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    // Set before the rename, so the mode is in place when the file appears under its final name.
    chmod(temp.c_str(), 0600);
    // Replaces an earlier item in one step: a reader finds the old content or the new, not a
    // half-written file.
    return std::rename(temp.c_str(), (folder + "/" + name).c_str()) == 0;
}

} // namespace

std::string ArchiveDictionary(const std::map<std::string, std::string>& entries, bool mutableValues) {
    // "$objects": "$null", the dictionary (UID 1), its class record (UID 2), then each key and
    // value, and last the mutable string's class record when the values are mutable strings; the
    // app writes a mutable dictionary.
    ZimoPeerListWriter list;
    std::vector<size_t> objects;
    objects.push_back(list.Text("$null"));
    // Each entry takes two UIDs from 3 on, so two entries use 3 to 6 and the string's class record
    // becomes 7. It has to be known before the loop because every mutable value names it.
    const uint32_t stringRecord = static_cast<uint32_t>(3 + 2 * entries.size());
    std::vector<size_t> keyUids;
    std::vector<size_t> valueUids;
    std::vector<size_t> texts;
    uint32_t next = 3;
    for (const auto& [key, value] : entries) {
        // These UIDs are positions in "$objects", not indexes of the writer. They are right only
        // while texts receives each key and then its value in this same order.
        keyUids.push_back(list.Uid(next++));
        valueUids.push_back(list.Uid(next++));
        texts.push_back(list.Text(key));
        // A mutable string holds its text itself, not as a UID.
        texts.push_back(mutableValues ? list.Dict({{list.Text("NS.string"), list.Text(value)},
                                                   {list.Text("$class"), list.Uid(stringRecord)}})
                                      : list.Text(value));
    }
    const size_t dict = list.Dict({{list.Text("NS.keys"), list.Array(keyUids)},
                                   {list.Text("NS.objects"), list.Array(valueUids)},
                                   {list.Text("$class"), list.Uid(2)}});
    const size_t record = list.Dict(
        {{list.Text("$classname"), list.Text("NSMutableDictionary")},
         {list.Text("$classes"),
          list.Array({list.Text("NSMutableDictionary"), list.Text("NSDictionary"), list.Text("NSObject")})}});
    // Order fixes the UIDs: after "$null" at 0 the dictionary becomes 1, which "$top" names, and
    // its class record 2, which "$class" names.
    objects.push_back(dict);
    objects.push_back(record);
    objects.insert(objects.end(), texts.begin(), texts.end());
    if (mutableValues) {
        // Added last, so it lands exactly at stringRecord.
        objects.push_back(list.Dict(
            {{list.Text("$classname"), list.Text("NSMutableString")},
             {list.Text("$classes"),
              list.Array({list.Text("NSMutableString"), list.Text("NSString"), list.Text("NSObject")})}}));
    }
    const size_t top = list.Dict({{list.Text("$archiver"), list.Text("NSKeyedArchiver")},
                                  {list.Text("$version"), list.Integer(100000)},
                                  {list.Text("$top"), list.Dict({{list.Text("root"), list.Uid(1)}})},
                                  {list.Text("$objects"), list.Array(objects)}});
    return list.Write(top);
}

// Works out the reply without writing anything. A URL that is no login, a malformed path, or a
// missing or incomplete request gives nullopt.
std::optional<ZimoLoginReply> LoginReply(const std::string& url, const ZimoLoginAnswer& answer,
                                         const std::string& pasteboards) {
    const std::string prefix = "mzimoOpensdkSSoLogin://SSoLogin/";
    if (url.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const size_t queryAt = url.find('?');
    // What lies between the prefix and the query: "myapp/board" gives the scheme "myapp" to open
    // and the pasteboard name "board".
    const std::string path =
        url.substr(prefix.size(), queryAt == std::string::npos ? std::string::npos : queryAt - prefix.size());
    const size_t slash = path.find('/');
    // Exactly one slash with a scheme before it is accepted; an empty name is refused further
    // down.
    if (slash == std::string::npos || slash == 0 || path.find('/', slash + 1) != std::string::npos) {
        return std::nullopt;
    }
    const std::string scheme = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    // Names that would leave the pasteboard folder are nobody's.
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) {
        return std::nullopt;
    }
    const auto query = Query(url);
    const auto general = query.find("generalpastboard");
    const bool onGeneral = general != query.end() && general->second == "1";
    // On the general pasteboard the name picks the item inside the folder "general"; otherwise it
    // picks the folder and the item has a fixed name.
    const std::string folder = pasteboards + "/" + (onGeneral ? "general" : name);
    const std::string item = onGeneral ? name : "vistraappDataType";
    const auto bytes = ZimoPeerReadFile(folder + "/" + item);
    const auto request = bytes ? ArchivedDictionary(*bytes) : std::nullopt;
    // The default iterator just gives both branches one type; it is not compared, because the
    // check below tests request first.
    const auto type =
        request ? request->find("response_type") : std::map<std::string, std::string>::const_iterator();
    if (!request || type == request->end() || type->second != "token" || request->count("app_id") == 0) {
        return std::nullopt;
    }
    std::map<std::string, std::string> reply;
    // A cancelled login carries this one entry. Otherwise the open id is written even when empty,
    // while each of the other values is left out when empty.
    if (answer.kind == "cancel") {
        reply["user_cancelled"] = "YES";
    } else {
        reply["openid"] = answer.openId;
        if (!answer.accessToken.empty()) {
            reply["access_token"] = answer.accessToken;
        }
        if (!answer.payToken.empty()) {
            reply["pay_token"] = answer.payToken;
        }
        if (!answer.expiresIn.empty()) {
            reply["expires_in"] = answer.expiresIn;
        }
    }
    ZimoLoginReply out;
    out.url = scheme + "://vistraapp/sso/0?generalpastboard=" + (onGeneral ? "1" : "0");
    // The reply goes to the place the request was read from, so storing it replaces the request.
    out.folder = folder;
    out.item = item;
    out.bytes = ArchiveDictionary(reply, answer.mutableValues);
    return out;
}

bool PutLoginReply(const ZimoLoginReply& reply) {
    return ZimoPeerWriteFile(reply.folder, reply.item, reply.bytes);
}

std::optional<std::string> LoginAnswer(const std::string& url, const ZimoLoginAnswer& answer,
                                       const std::string& pasteboards) {
    const auto reply = LoginReply(url, answer, pasteboards);
    // The reply must be stored before its URL is handed out, because the game looks at the
    // pasteboard once that URL opens it; a failed write therefore ends in no answer.
    if (!reply || !PutLoginReply(*reply)) {
        return std::nullopt;
    }
    return reply->url;
}

} // namespace testpeers::zimopeer
