/*
 * Turns a tree of ArchiveValue into a keyed archive in binary property list form, and back. In
 * that form the values lie in one flat list, "$objects", and refer to each other by UID, which is
 * an index into it. WriteKeyedArchive lets ArchiveWriter fill the list depth first, then adds the
 * header and the root's UID. ReadKeyedArchive checks the raw bytes, parses them and lets
 * ArchiveReader follow the UIDs from the root. An entry used twice is copied twice, so visits are
 * charged to an ArchiveReadBudget, and one malformed value on the way fails the whole read.
 */
#include "HostKeyedArchive.h"

#include "HostBinaryPlist.h"
#include "HostLog.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace host {

ArchiveValue ArchiveValue::String(std::string value) {
    ArchiveValue v;
    v.type = Type::kString;
    v.text = std::move(value);
    return v;
}

ArchiveValue ArchiveValue::Integer(int64_t value) {
    ArchiveValue v;
    v.type = Type::kInteger;
    v.integer = value;
    return v;
}

ArchiveValue ArchiveValue::Real(double value) {
    ArchiveValue v;
    v.type = Type::kReal;
    v.real = value;
    return v;
}

ArchiveValue ArchiveValue::Boolean(bool value) {
    ArchiveValue v;
    v.type = Type::kBoolean;
    v.boolean = value;
    return v;
}

ArchiveValue ArchiveValue::Data(std::string bytes) {
    ArchiveValue v;
    v.type = Type::kData;
    v.text = std::move(bytes);
    return v;
}

ArchiveValue ArchiveValue::Array(std::vector<ArchiveValue> values) {
    ArchiveValue v;
    v.type = Type::kArray;
    v.items = std::move(values);
    return v;
}

ArchiveValue ArchiveValue::Dict(std::map<std::string, ArchiveValue> values) {
    ArchiveValue v;
    v.type = Type::kDict;
    v.entries = std::move(values);
    return v;
}

ArchiveValue ArchiveValue::Object(std::string name, std::vector<std::string> baseClasses) {
    ArchiveValue v;
    v.type = Type::kObject;
    // The name is copied here, before it is moved into className below. Object("B", {"A"}) holds
    // the classes B, A and the className B; the root class is not added until ClassUid writes the
    // record.
    v.classes.push_back(name);
    v.classes.insert(v.classes.end(), baseClasses.begin(), baseClasses.end());
    v.className = std::move(name);
    return v;
}

// Dictionaries and objects both keep their members in entries, so this serves either. The pointer
// leads into this value and lasts no longer than the entry does.
const ArchiveValue* ArchiveValue::Find(const std::string& key) const {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// A missing key and a value of another type both give nullptr, while an empty string gives a valid
// pointer to empty text.
const std::string* ArchiveValue::FindString(const std::string& key) const {
    const ArchiveValue* v = Find(key);
    return v != nullptr && v->type == Type::kString ? &v->text : nullptr;
}

const std::string* ArchiveValue::FindData(const std::string& key) const {
    const ArchiveValue* v = Find(key);
    return v != nullptr && v->type == Type::kData ? &v->text : nullptr;
}

// Booleans are accepted as 1 or 0, but a real is not converted and counts as absent.
std::optional<int64_t> ArchiveValue::FindInteger(const std::string& key) const {
    const ArchiveValue* v = Find(key);
    if (v != nullptr && v->type == Type::kInteger) {
        return v->integer;
    }
    if (v != nullptr && v->type == Type::kBoolean) {
        return v->boolean ? 1 : 0;
    }
    return std::nullopt;
}

// Types must match before contents are looked at, so Integer(1), Real(1.0) and Boolean(true) all
// differ. Just the fields that belong to the type are compared. A real that is NaN is unequal even
// to itself.
bool ArchiveValue::operator==(const ArchiveValue& other) const {
    if (type != other.type) {
        return false;
    }
    switch (type) {
        case Type::kNull:
            return true;
        case Type::kString:
        case Type::kData:
            return text == other.text;
        case Type::kInteger:
            return integer == other.integer;
        case Type::kReal:
            return real == other.real;
        case Type::kBoolean:
            return boolean == other.boolean;
        case Type::kArray:
            return items == other.items;
        case Type::kDict:
            return entries == other.entries;
        case Type::kObject:
            return className == other.className && classes == other.classes && entries == other.entries;
    }
    return false;
}

// Comparing with what is left, rather than adding first, keeps a huge length from wrapping the
// sum; it works because mBytes never passes the limit. With 10 bytes left, a request for 11 is
// refused and takes nothing, yet the flag stays set, so a later request for 1 is refused too.
bool ArchiveReadBudget::Spend(uint64_t bytes) {
    if (mOverBytes || bytes > kMaxArchiveReadBytes - mBytes) {
        mOverBytes = true;
        return false;
    }
    mBytes += static_cast<size_t>(bytes);
    return true;
}

// Exactly kMaxArchiveValues calls succeed. The next one sets the flag, which from then on refuses
// every call.
bool ArchiveReadBudget::TakeValue() {
    if (mOverValues || mValues == kMaxArchiveValues) {
        mOverValues = true;
        return false;
    }
    ++mValues;
    return true;
}

namespace {

// Freeing a node frees everything below it, so holding the top node is enough to own a whole tree.
struct ArchivePlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using ArchivePlistHolder = std::unique_ptr<void, ArchivePlistFree>;

constexpr uint64_t kArchiveVersion = 100000;

// Writes the graph into "$objects", one entry per string, data, number in a collection, object,
// dictionary and list; class records are shared by name.
class ArchiveWriter {
public:
    ArchiveWriter() : mObjects(plist_new_array()) {
        // Entry 0 stands for null, which is why Add can answer 0 for a null value and the first
        // real entry gets UID 1.
        plist_array_append_item(mObjects, plist_new_string("$null"));
    }
    ~ArchiveWriter() {
        if (mObjects != nullptr) {
            plist_free(mObjects);
        }
    }
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // The UID of value's entry (0 for null).
    uint64_t Add(const ArchiveValue& value) {
        switch (value.type) {
            case ArchiveValue::Type::kNull:
                return 0;
            case ArchiveValue::Type::kString:
                return Append(plist_new_string(value.text.c_str()));
            case ArchiveValue::Type::kData:
                return Append(plist_new_data(value.text.data(), value.text.size()));
            case ArchiveValue::Type::kInteger:
            case ArchiveValue::Type::kReal:
            case ArchiveValue::Type::kBoolean:
                return Append(Scalar(value));
            case ArchiveValue::Type::kArray: {
                // The slot is taken before the members are added. For a root list of "a" and "b"
                // the list gets UID 1, the strings 2 and 3 and the class record 4; the finished
                // node then replaces the placeholder at 1.
                const uint64_t uid = Reserve();
                plist_t list = plist_new_array();
                for (const ArchiveValue& item : value.items) {
                    // Null members are kept, as UID 0, so that the other members hold their
                    // positions.
                    plist_array_append_item(list, plist_new_uid(Add(item)));
                }
                plist_t node = plist_new_dict();
                plist_dict_set_item(node, "NS.objects", list);
                plist_dict_set_item(node, "$class", plist_new_uid(ClassUid(kArchiveArrayClass, {})));
                // mObjects takes over node and frees the placeholder that stood there, so no UID
                // handed out earlier shifts.
                plist_array_set_item(mObjects, node, static_cast<uint32_t>(uid));
                return uid;
            }
            case ArchiveValue::Type::kDict: {
                const uint64_t uid = Reserve();
                plist_t keys = plist_new_array();
                plist_t objects = plist_new_array();
                for (const auto& [key, item] : value.entries) {
                    // A null member is dropped together with its key. Skipping before either list
                    // grows keeps the two equally long, as the reader demands; the key is simply
                    // absent when read back.
                    if (item.IsNull()) {
                        continue;
                    }
                    plist_array_append_item(keys, plist_new_uid(Add(ArchiveValue::String(key))));
                    plist_array_append_item(objects, plist_new_uid(Add(item)));
                }
                plist_t node = plist_new_dict();
                plist_dict_set_item(node, "NS.keys", keys);
                plist_dict_set_item(node, "NS.objects", objects);
                plist_dict_set_item(node, "$class", plist_new_uid(ClassUid(kArchiveDictClass, {})));
                plist_array_set_item(mObjects, node, static_cast<uint32_t>(uid));
                return uid;
            }
            case ArchiveValue::Type::kObject: {
                const uint64_t uid = Reserve();
                plist_t node = plist_new_dict();
                for (const auto& [key, item] : value.entries) {
                    // Names starting with "$" belong to the format: a field called "$class" would
                    // collide with the class reference set below. The reader skips such names as
                    // well.
                    if (item.IsNull() || key.empty() || key[0] == '$') {
                        continue;
                    }
                    // An object holds its numbers and booleans in place, whereas lists and
                    // dictionaries refer to theirs by UID, because the reader accepts nothing but
                    // UIDs in those. ReadObject makes the matching choice for each field.
                    const bool inline_ = item.type == ArchiveValue::Type::kInteger ||
                                         item.type == ArchiveValue::Type::kReal ||
                                         item.type == ArchiveValue::Type::kBoolean;
                    plist_dict_set_item(node, key.c_str(), inline_ ? Scalar(item) : plist_new_uid(Add(item)));
                }
                plist_dict_set_item(node, "$class", plist_new_uid(ClassUid(value.className, value.classes)));
                plist_array_set_item(mObjects, node, static_cast<uint32_t>(uid));
                return uid;
            }
        }
        return 0;
    }

    // Hands "$objects" over.
    plist_t Release() {
        plist_t objects = mObjects;
        // Cleared so that the destructor does not free a list that now belongs to the caller.
        // Nothing may be added after this.
        mObjects = nullptr;
        return objects;
    }

private:
    // Whatever is neither real nor boolean is written as an integer, so callers must pass one of
    // these three types only.
    static plist_t Scalar(const ArchiveValue& value) {
        if (value.type == ArchiveValue::Type::kReal) {
            return plist_new_real(value.real);
        }
        if (value.type == ArchiveValue::Type::kBoolean) {
            return plist_new_bool(value.boolean ? 1 : 0);
        }
        // Negative numbers travel as their two's complement and come back the same way.
        return plist_new_uint(static_cast<uint64_t>(value.integer));
    }

    uint64_t Append(plist_t node) {
        plist_array_append_item(mObjects, node);
        // The new entry is the last one, so its index, and with it its UID, is the size less one.
        return plist_array_get_size(mObjects) - 1;
    }

    // A placeholder so that a container's UID is smaller than its members' (a reader sees the
    // root first).
    uint64_t Reserve() { return Append(plist_new_string("$null")); }

    // The record of class name, its chain (name first) ending in the root class.
    uint64_t ClassUid(const std::string& name, std::vector<std::string> chain) {
        // The first object of a name fixes the record; a later chain given for the same name is
        // not looked at.
        const auto it = mClasses.find(name);
        if (it != mClasses.end()) {
            return it->second;
        }
        // The chain is completed on a private copy. An empty one, as lists and dictionaries pass,
        // becomes the name and the root class; B, A becomes B, A and the root class; one already
        // ending in the root class stays as it is.
        if (chain.empty()) {
            chain.push_back(name);
        }
        if (chain.back() != kArchiveRootClass) {
            chain.push_back(kArchiveRootClass);
        }
        plist_t classes = plist_new_array();
        for (const std::string& c : chain) {
            plist_array_append_item(classes, plist_new_string(c.c_str()));
        }
        plist_t record = plist_new_dict();
        plist_dict_set_item(record, "$classname", plist_new_string(name.c_str()));
        plist_dict_set_item(record, "$classes", classes);
        const uint64_t uid = Append(record);
        mClasses[name] = uid;
        return uid;
    }

    plist_t mObjects;
    std::map<std::string, uint64_t> mClasses;
};

// Rebuilds values by following UIDs through a flat list of nodes. Read, ReadUid and ReadObject
// call each other, with depth growing by one at each reference. The nodes are borrowed from the
// parsed tree, which must outlive the reader.
class ArchiveReader {
public:
    // objects: the entries of "$objects", in order; budget: the read's, which outlives the reader.
    ArchiveReader(std::vector<plist_t> objects, ArchiveReadBudget& budget)
        : mObjects(std::move(objects)), mCount(mObjects.size()), mBudget(budget) {}

    std::optional<ArchiveValue> Read(plist_t uidNode, int depth) {
        // A missing key arrives here as a null node, whose type is PLIST_NONE, so this test
        // refuses it along with nodes of the wrong type.
        if (plist_get_node_type(uidNode) != PLIST_UID) {
            return std::nullopt;
        }
        uint64_t uid = 0;
        plist_get_uid_val(uidNode, &uid);
        return ReadUid(uid, depth);
    }

private:
    std::optional<ArchiveValue> ReadUid(uint64_t uid, int depth) {
        // The depth limit also ends cycles: a list that contains its own UID would otherwise
        // recurse without end. The budget is asked last, so a reference that is out of range or
        // too deep is not charged.
        if (uid >= mCount || depth > kMaxArchiveDepth || !mBudget.TakeValue()) {
            return std::nullopt;
        }
        // UID 0 means null whatever entry 0 contains. It has been charged as a value by now, so a
        // long list of nulls is bounded too.
        if (uid == 0) {
            return ArchiveValue::Null();
        }
        plist_t node = mObjects[static_cast<size_t>(uid)];
        switch (plist_get_node_type(node)) {
            case PLIST_STRING:
            case PLIST_DATA:
                return Bytes(node);
            case PLIST_UINT:
            case PLIST_REAL:
            case PLIST_BOOLEAN:
                return Scalar(node);
            case PLIST_DICT:
                return ReadObject(node, depth);
            default:
                return std::nullopt;
        }
    }

    // A string or data node, its bytes counted against the read's budget.
    std::optional<ArchiveValue> Bytes(plist_t node) {
        uint64_t length = 0;
        if (plist_get_node_type(node) == PLIST_STRING) {
            const char* text = plist_get_string_ptr(node, &length);
            // Charged before the copy is made, so a refused string costs no memory.
            if (!mBudget.Spend(length)) {
                return std::nullopt;
            }
            return ArchiveValue::String(text != nullptr ? std::string(text, length) : std::string());
        }
        if (plist_get_node_type(node) == PLIST_DATA) {
            const char* bytes = plist_get_data_ptr(node, &length);
            if (!mBudget.Spend(length)) {
                return std::nullopt;
            }
            return ArchiveValue::Data(bytes != nullptr ? std::string(bytes, length) : std::string());
        }
        return std::nullopt;
    }

    // The string or data that an object of a string or data class wraps under key: held in the
    // object itself, as the apps' archiver writes it, or as a UID of an entry. Counted at each use
    // like any other, since each use copies it.
    std::optional<ArchiveValue> Wrapped(plist_t node, const char* key, ArchiveValue::Type type, int depth) {
        plist_t item = plist_dict_get_item(node, key);
        std::optional<ArchiveValue> value =
            plist_get_node_type(item) == PLIST_UID ? Read(item, depth + 1) : Bytes(item);
        // A UID may lead to a value of any kind, null included, so the type can be checked only
        // after the read.
        if (!value || value->type != type) {
            return std::nullopt;
        }
        return value;
    }

    // Anything but a number or a boolean gives nullopt. ReadObject relies on this to refuse a
    // field that holds a string or a container in place instead of through a UID.
    static std::optional<ArchiveValue> Scalar(plist_t node) {
        switch (plist_get_node_type(node)) {
            case PLIST_UINT: {
                uint64_t value = 0;
                plist_get_uint_val(node, &value);
                // Undoes the writer's cast: -1 is stored as 18446744073709551615 and becomes -1
                // again here.
                return ArchiveValue::Integer(static_cast<int64_t>(value));
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(node, &value);
                return ArchiveValue::Real(value);
            }
            case PLIST_BOOLEAN: {
                uint8_t value = 0;
                plist_get_bool_val(node, &value);
                return ArchiveValue::Boolean(value != 0);
            }
            default:
                return std::nullopt;
        }
    }

    // The pointer leads into the node: it must not be freed and lasts as long as the parsed tree.
    // Null means that the node is missing or no string.
    static const char* StringOf(plist_t node) {
        if (plist_get_node_type(node) != PLIST_STRING) {
            return nullptr;
        }
        uint64_t length = 0;
        return plist_get_string_ptr(node, &length);
    }

public:
    // The entries of a list, every one of type kind (PLIST_NONE: of any type), or nullopt.
    static std::optional<std::vector<plist_t>> UidList(plist_t node, plist_type kind = PLIST_UID) {
        if (plist_get_node_type(node) != PLIST_ARRAY) {
            return std::nullopt;
        }
        // Walked in order: finding a list's entry by index is not constant time in libplist.
        std::vector<plist_t> uids;
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        bool good = it != nullptr;
        while (good) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (item == nullptr) {
                break;
            }
            // An entry of the wrong type is still pushed, but it ends the loop and the whole list
            // is then dropped.
            good = kind == PLIST_NONE || plist_get_node_type(item) == kind;
            uids.push_back(item);
        }
        // The iterator is allocated by libplist and released by the caller, so every way out of
        // the loop passes here.
        std::free(it);
        if (!good) {
            return std::nullopt;
        }
        return uids;
    }

private:
    // The "$class" UID leads to a class record whose "$classname" decides how the node is read: as
    // a list, a dictionary, wrapped text or bytes, or else as a general object with named fields.
    std::optional<ArchiveValue> ReadObject(plist_t node, int depth) {
        plist_t classUid = plist_dict_get_item(node, "$class");
        if (plist_get_node_type(classUid) != PLIST_UID) {
            return std::nullopt;
        }
        uint64_t classIndex = 0;
        plist_get_uid_val(classUid, &classIndex);
        // Entry 0 is the null entry and can be no class. The record is fetched directly rather
        // than through ReadUid, so it is not charged to the budget.
        if (classIndex == 0 || classIndex >= mCount) {
            return std::nullopt;
        }
        plist_t record = mObjects[static_cast<size_t>(classIndex)];
        if (plist_get_node_type(record) != PLIST_DICT) {
            return std::nullopt;
        }
        const char* name = StringOf(plist_dict_get_item(record, "$classname"));
        if (name == nullptr || name[0] == '\0') {
            return std::nullopt;
        }
        const std::string className = name;
        // The mutable and the plain class give the same kind of value, so the difference is gone
        // after reading, and writing the value again uses the plain one.
        if (className == kArchiveArrayClass || className == kArchiveMutableArrayClass) {
            const auto members = UidList(plist_dict_get_item(node, "NS.objects"));
            if (!members) {
                return std::nullopt;
            }
            ArchiveValue list = ArchiveValue::Array();
            for (plist_t member : *members) {
                auto item = Read(member, depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                list.items.push_back(std::move(*item));
            }
            return list;
        }
        if (className == kArchiveDictClass || className == kArchiveMutableDictClass) {
            const auto keys = UidList(plist_dict_get_item(node, "NS.keys"));
            const auto members = UidList(plist_dict_get_item(node, "NS.objects"));
            // The lists run in parallel, key i belonging to member i, so unequal lengths leave no
            // valid pairing.
            if (!keys || !members || keys->size() != members->size()) {
                return std::nullopt;
            }
            ArchiveValue dict = ArchiveValue::Dict();
            for (size_t i = 0; i < keys->size(); ++i) {
                // Keys are charged like members: a dictionary of three pairs of plain strings
                // takes 1 + 3 + 3 = 7 values from the budget.
                auto key = Read((*keys)[i], depth + 1);
                auto item = Read((*members)[i], depth + 1);
                if (!key || !item || key->type != ArchiveValue::Type::kString) {
                    return std::nullopt;
                }
                // If a key occurs twice, the later member replaces the earlier one.
                dict.entries[key->text] = std::move(*item);
            }
            return dict;
        }
        if (className == kArchiveStringClass || className == kArchiveMutableStringClass) {
            return Wrapped(node, "NS.string", ArchiveValue::Type::kString, depth);
        }
        if (className == kArchiveDataClass || className == kArchiveMutableDataClass) {
            return Wrapped(node, "NS.data", ArchiveValue::Type::kData, depth);
        }
        ArchiveValue object = ArchiveValue::Object(className);
        // Object has already put the name into classes; it is removed because the archive's own
        // chain normally starts with it and would repeat it. Without a "$classes" list the chain
        // stays empty and className alone is known.
        object.classes.clear();
        plist_t chain = plist_dict_get_item(record, "$classes");
        if (plist_get_node_type(chain) == PLIST_ARRAY) {
            const uint32_t count = plist_array_get_size(chain);
            for (uint32_t i = 0; i < count; ++i) {
                if (const char* base = StringOf(plist_array_get_item(chain, i))) {
                    object.classes.push_back(base);
                }
            }
        }
        // Every chain ends in the root class; the values leave it out.
        while (!object.classes.empty() && object.classes.back() == kArchiveRootClass) {
            object.classes.pop_back();
        }
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool good = true;
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // A null item marks the end of the dictionary; key is null then as well, and freeing
            // null does nothing.
            if (item == nullptr) {
                std::free(key);
                break;
            }
            // libplist hands out a copy of the key that the caller must free. Taking it into a
            // string first lets it be freed once here, ahead of the several ways out of this pass.
            const std::string field = key != nullptr ? key : "";
            std::free(key);
            if (field.empty() || field[0] == '$') {
                continue;
            }
            std::optional<ArchiveValue> value =
                plist_get_node_type(item) == PLIST_UID ? Read(item, depth + 1) : Scalar(item);
            if (!value) {
                // Leaves by a flag rather than a return, so that the iterator is still freed
                // below.
                good = false;
                break;
            }
            object.entries[field] = std::move(*value);
        }
        std::free(it);
        if (!good) {
            return std::nullopt;
        }
        return object;
    }

    // Must stay declared before mCount, which takes its size: members are initialised in the order
    // of declaration, and the constructor's own parameter has been moved from by then.
    std::vector<plist_t> mObjects;
    uint64_t mCount;
    ArchiveReadBudget& mBudget;
};

} // namespace

std::optional<std::string> WriteKeyedArchive(const ArchiveValue& root) {
    ArchiveWriter writer;
    // Has to run before Release gives the list away. The root gets UID 1, or 0 if it is null.
    const uint64_t rootUid = writer.Add(root);
    ArchivePlistHolder top(plist_new_dict());
    plist_dict_set_item(top.get(), "$archiver", plist_new_string(kArchiverName));
    plist_dict_set_item(top.get(), "$version", plist_new_uint(kArchiveVersion));
    plist_t topRoot = plist_new_dict();
    plist_dict_set_item(topRoot, "root", plist_new_uid(rootUid));
    plist_dict_set_item(top.get(), "$top", topRoot);
    // The top dictionary now owns the list and all its entries, so the holder frees the whole tree
    // on every return.
    plist_dict_set_item(top.get(), "$objects", writer.Release());
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(top.get(), &bytes, &length);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    // The length is passed because the binary form contains zero bytes. The copy is made before
    // libplist's buffer is given back.
    std::string out(bytes, length);
    plist_to_bin_free(bytes);
    return out;
}

// A fresh budget limits this read alone; the other overload lets several reads draw on one
// allowance.
std::optional<ArchiveValue> ReadKeyedArchive(const std::string& bytes) {
    ArchiveReadBudget budget;
    return ReadKeyedArchive(bytes, budget);
}

std::optional<ArchiveValue> ReadKeyedArchive(const std::string& bytes, ArchiveReadBudget& budget) {
    // Once a shared budget has been overrun, later reads with it stop here, before any parsing.
    if (budget.Exhausted()) {
        return std::nullopt;
    }
    // The bounds are checked on the bytes first: libplist copies a shared object at every use.
    if (bytes.size() < 8 || bytes.size() > kMaxArchiveBytes || bytes.compare(0, 8, "bplist00") != 0 ||
        !IsSafeBinaryPlist(bytes)) {
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    // If parsing fails, parsed stays null and the type test below refuses it.
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
    ArchivePlistHolder top(parsed);
    if (plist_get_node_type(top.get()) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t archiver = plist_dict_get_item(top.get(), "$archiver");
    plist_t objects = plist_dict_get_item(top.get(), "$objects");
    plist_t topDict = plist_dict_get_item(top.get(), "$top");
    if (plist_get_node_type(archiver) != PLIST_STRING || plist_get_node_type(objects) != PLIST_ARRAY ||
        plist_get_node_type(topDict) != PLIST_DICT) {
        return std::nullopt;
    }
    const uint32_t count = plist_array_get_size(objects);
    // Even an archive of nothing but null has its entry 0, so an empty list is malformed.
    if (count == 0 || count > kMaxArchiveObjects) {
        return std::nullopt;
    }
    plist_t root = plist_dict_get_item(topDict, "root");
    if (root == nullptr) {
        return std::nullopt;
    }
    // The entries may be of any type here, hence PLIST_NONE; each is checked when a UID leads to
    // it.
    auto entries = ArchiveReader::UidList(objects, PLIST_NONE);
    if (!entries) {
        return std::nullopt;
    }
    // The reader borrows nodes owned by top, which is declared earlier and therefore destroyed
    // later.
    ArchiveReader reader(std::move(*entries), budget);
    std::optional<ArchiveValue> value = reader.Read(root, 0);
    // An overrun has already made the read fail; these tests add the reason to the log. Bytes are
    // tested first, which leaves the second message to the limit on values.
    if (budget.OverBytes()) {
        Log("keyed archive refused: the strings and data of its read, counted at each use, exceed %zu bytes",
            kMaxArchiveReadBytes);
        return std::nullopt;
    }
    if (budget.Exhausted()) {
        Log("keyed archive refused: the values of its read, counted at each use, exceed %zu",
            kMaxArchiveValues);
        return std::nullopt;
    }
    return value;
}

} // namespace host
