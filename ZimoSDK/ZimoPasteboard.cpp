/*
 * Keeps keyed archives on named pasteboards and on the general one, and converts the records
 * stored there. A value is archived to bytes and written as one item whose type is the wrapper's
 * name; reading reverses this. Lists add a second level, since each element is archived into its
 * own block before the list itself is archived, and a change reads the whole list, edits it and
 * stores it back. Wrappers hold just their name, so each call sees the pasteboard's current
 * content. One read budget passes by reference from the outer archive to the inner blocks, so
 * nesting cannot multiply the limit.
 */
#include "ZimoPasteboard.h"

#include "HostLog.h"
#include "HostNumbers.h"
#include "HostPasteboard.h"

#include <utility>

using host::ArchiveValue;

namespace {

// The pasteboard's item of type; writing one replaces whatever the pasteboard held, as the
// phone's pasteboards do, and an absent item leaves the pasteboard empty.
bool ZimoWriteItem(const std::string& board, const std::string& type, const std::optional<std::string>& bytes) {
    // Absent bytes mean an empty item list, which drops items of other types on that pasteboard
    // too.
    if (!bytes) {
        return host::SetPasteboardItems(board, {});
    }
    return host::SetPasteboardData(board, type, *bytes);
}

std::optional<std::string> ZimoReadItem(const std::string& board, const std::string& type) {
    return host::PasteboardData(board, type);
}

} // namespace

void ZimoPasteboard::clear() {
    ZimoWriteItem(mName, mName, std::nullopt);
    // The general pasteboard is shared and can only be emptied as a whole here, so it is touched
    // only when it currently holds an item of this wrapper's type. Without the check, clearing
    // would wipe unrelated content.
    if (ZimoReadItem(host::kGeneralPasteboard, mName)) {
        ZimoWriteItem(host::kGeneralPasteboard, mName, std::nullopt);
    }
}

bool ZimoPasteboard::storeArchive(const ArchiveValue& value, bool general) {
    const auto bytes = host::WriteKeyedArchive(value);
    // A value that cannot be archived returns before the write, so the item already stored stays
    // in place.
    if (!bytes) {
        return false;
    }
    return ZimoWriteItem(general ? host::kGeneralPasteboard : mName, mName, bytes);
}

std::optional<ArchiveValue> ZimoPasteboard::loadArchive(bool general) const {
    host::ArchiveReadBudget budget;
    return loadArchive(general, budget);
}

std::optional<ArchiveValue> ZimoPasteboard::loadArchive(bool general, host::ArchiveReadBudget& budget) const {
    // The type is the wrapper's name on either pasteboard; that is what tells this wrapper's item
    // apart on the general one.
    const auto bytes = ZimoReadItem(general ? host::kGeneralPasteboard : mName, mName);
    if (!bytes) {
        return std::nullopt;
    }
    return host::ReadKeyedArchive(*bytes, budget);
}

bool ZimoObjectPasteboard::setObject(const std::optional<ArchiveValue>& value) {
    if (!value) {
        return ZimoWriteItem(name(), name(), std::nullopt);
    }
    return storeArchive(*value, false);
}

bool ZimoObjectPasteboard::setObjectByGeneralPastboard(const std::optional<ArchiveValue>& value) {
    if (!value) {
        return ZimoWriteItem(host::kGeneralPasteboard, name(), std::nullopt);
    }
    return storeArchive(*value, true);
}

// Elements that are null or cannot be archived still take a slot, so indexes in the list match
// those of the given vector.
ZimoDataArray::ZimoDataArray(const std::vector<ArchiveValue>& objects) {
    for (const ArchiveValue& object : objects) {
        addObject(object);
    }
}

std::optional<std::string> ZimoDataArray::Block(const ArchiveValue& object) {
    if (object.IsNull()) {
        return std::nullopt;
    }
    return host::WriteKeyedArchive(object);
}

void ZimoDataArray::addObject(const ArchiveValue& object) {
    mBlocks.push_back(Block(object));
}

bool ZimoDataArray::replaceObjectAtIndex(size_t index, const ArchiveValue& object) {
    // Unlike appending, replacing refuses a null value, so an existing block is not turned into a
    // null marker by passing one.
    if (object.IsNull() || index >= mBlocks.size()) {
        return false;
    }
    mBlocks[index] = Block(object);
    return true;
}

bool ZimoDataArray::removeObjectAtIndex(size_t index) {
    if (index >= mBlocks.size()) {
        return false;
    }
    mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::optional<std::vector<ArchiveValue>> ZimoDataArray::objectArray(host::ArchiveReadBudget& budget) const {
    std::vector<ArchiveValue> objects;
    for (const auto& block : mBlocks) {
        // A block that is missing or does not unarchive becomes Null in its own position, keeping
        // the result as long as the list.
        std::optional<ArchiveValue> value = block ? host::ReadKeyedArchive(*block, budget) : std::nullopt;
        // Checked after each block, because a failed read alone does not tell a damaged block from
        // a spent budget. The first gives one Null element; the second refuses the whole list, so
        // callers never take a cut-off list for a complete one.
        if (budget.Exhausted()) {
            return std::nullopt;
        }
        objects.push_back(value ? std::move(*value) : ArchiveValue::Null());
    }
    return objects;
}

ArchiveValue ZimoDataArray::encode() const {
    ArchiveValue list = ArchiveValue::Array();
    for (const auto& block : mBlocks) {
        // Missing blocks are written as a marker object instead of being left out, which keeps the
        // position of the elements after them.
        list.items.push_back(block ? ArchiveValue::Data(*block) : ArchiveValue::Object("NSNull"));
    }
    ArchiveValue out = ArchiveValue::Object(kClassName);
    out.entries["array"] = std::move(list);
    return out;
}

std::optional<ZimoDataArray> ZimoDataArray::decode(const ArchiveValue& archived) {
    const ArchiveValue* list = archived.Find("array");
    if (archived.className != kClassName || list == nullptr || list->type != ArchiveValue::Type::kArray) {
        return std::nullopt;
    }
    ZimoDataArray array;
    for (const ArchiveValue& block : list->items) {
        // Anything but non-empty data counts as a missing block, the marker object included. The
        // slot is kept, so a list of [data, marker, data] still has a count of 3 and its third
        // block stays at index 2.
        if (block.type == ArchiveValue::Type::kData && !block.text.empty()) {
            array.mBlocks.push_back(block.text);
        } else {
            array.mBlocks.push_back(std::nullopt);
        }
    }
    return array;
}

namespace {

// The stored list and its blocks unarchived, all within one read's budget; nullopt, with a log
// line naming the pasteboard when the blocks are what exceeds it.
std::optional<std::pair<ZimoDataArray, std::vector<ArchiveValue>>>
ZimoReadList(const std::string& name, const std::optional<ArchiveValue>& archived,
             host::ArchiveReadBudget& budget) {
    // An absent archive and one that is not a list both end here without a log line. The budget
    // must be the one the archive was loaded with, so that the blocks get only what the outer read
    // left over.
    std::optional<ZimoDataArray> array = archived ? ZimoDataArray::decode(*archived) : std::nullopt;
    if (!array) {
        return std::nullopt;
    }
    std::optional<std::vector<ArchiveValue>> objects = array->objectArray(budget);
    if (!objects) {
        host::Log("Zimo pasteboard %s: its list, with the archives inside it, exceeds one read's budget and "
                  "is refused whole",
                  name.c_str());
        return std::nullopt;
    }
    return std::make_pair(std::move(*array), std::move(*objects));
}

} // namespace

std::optional<ZimoDataArray> ZimoArrayPasteboard::storedArray() const {
    host::ArchiveReadBudget budget;
    // The argument's load finishes before the function body starts, so the budget has already paid
    // for the outer archive when the blocks are read.
    auto list = ZimoReadList(name(), loadArchive(false, budget), budget);
    if (!list) {
        return std::nullopt;
    }
    // The unarchived elements are dropped: they were read only to prove that the blocks fit the
    // budget. The still archived blocks are returned, so a change does not re-encode untouched
    // elements.
    return std::move(list->first);
}

void ZimoArrayPasteboard::addObject(const ArchiveValue& object) {
    if (object.IsNull()) {
        return;
    }
    std::optional<ZimoDataArray> stored = storedArray();
    // No stored list is the normal first use and stays silent; the log line is for the case where
    // an item exists but gave no usable list.
    if (!stored && ZimoReadItem(name(), name())) {
        // Another app's list, or a damaged one: this one starts a new list in its place.
        host::Log("Zimo pasteboard %s: its list could not be read and is replaced", name().c_str());
    }
    ZimoDataArray array = stored.value_or(ZimoDataArray());
    array.addObject(object);
    storeArray(array);
}

bool ZimoArrayPasteboard::removeObjectAtIndex(size_t index) {
    auto array = storedArray();
    // An index outside the list returns before the store, leaving the pasteboard untouched.
    // Removing the last element stores an empty list and does not remove the item.
    if (!array || !array->removeObjectAtIndex(index)) {
        return false;
    }
    return storeArray(*array);
}

bool ZimoArrayPasteboard::replaceObjectAtIndex(size_t index, const ArchiveValue& object) {
    auto array = storedArray();
    if (!array || array->count() == 0 || !array->replaceObjectAtIndex(index, object)) {
        return false;
    }
    return storeArray(*array);
}

std::optional<std::vector<ArchiveValue>> ZimoArrayPasteboard::objectArray() const {
    host::ArchiveReadBudget budget;
    auto list = ZimoReadList(name(), loadArchive(false, budget), budget);
    if (!list) {
        return std::nullopt;
    }
    return std::move(list->second);
}

// Built on the first call and shared by all callers, which is what makes a name map to the same
// wrapper everywhere.
ZimoPasteboardMgr& ZimoPasteboardMgr::instance() {
    static ZimoPasteboardMgr registry;
    return registry;
}

namespace {

template <class Kind>
std::shared_ptr<Kind> ZimoBoardOfKind(std::vector<std::shared_ptr<ZimoPasteboard>>& boards,
                                      const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& board : boards) {
        if (board->name() == name) {
            // The first wrapper registered under a name fixes its kind. If "a" was first requested
            // as an object pasteboard, requesting it as an array pasteboard fails the cast and
            // returns null, and no second wrapper is added that would read the same item
            // differently.
            return std::dynamic_pointer_cast<Kind>(board);
        }
    }
    auto board = std::make_shared<Kind>(name);
    // The registry keeps its own reference, so a wrapper outlives its callers and later requests
    // get the same one.
    boards.push_back(board);
    return board;
}

} // namespace

std::shared_ptr<ZimoObjectPasteboard> ZimoPasteboardMgr::getObjectPasteboardByName(const std::string& name) {
    return ZimoBoardOfKind<ZimoObjectPasteboard>(mBoards, name);
}

std::shared_ptr<ZimoArrayPasteboard> ZimoPasteboardMgr::getArrayPasteboardByName(const std::string& name) {
    return ZimoBoardOfKind<ZimoArrayPasteboard>(mBoards, name);
}

ArchiveValue ZimoPluginMetadata::encode() const {
    ArchiveValue out = ArchiveValue::Object(kClassName);
    // Decoding reads the other fields only for a version above 0, so a record encoded with 0 or
    // less comes back with empty texts and no icons.
    out.entries["ApiVersion"] = ArchiveValue::Integer(ApiVersion);
    out.entries["scheme"] = ArchiveValue::String(scheme);
    out.entries["displayName"] = ArchiveValue::String(displayName);
    out.entries["bundleIdentifier"] = ArchiveValue::String(bundleIdentifier);
    out.entries["version"] = ArchiveValue::String(version);
    ArchiveValue icons = ArchiveValue::Dict();
    for (const auto& [file, bytes] : iconFiles) {
        icons.entries[file] = ArchiveValue::Data(bytes);
    }
    out.entries["iconFiles"] = std::move(icons);
    return out;
}

std::optional<ZimoPluginMetadata> ZimoPluginMetadata::decode(const ArchiveValue& archived) {
    if (archived.type != ArchiveValue::Type::kObject || archived.className != kClassName) {
        return std::nullopt;
    }
    ZimoPluginMetadata record;
    // A version beyond 32 bits is still a version, not a wrapped one.
    record.ApiVersion = host::SaturatedInteger<int32_t>(archived.FindInteger("ApiVersion").value_or(0));
    // A missing version was read as 0, not as the struct's default of 1, so such a record returns
    // here with its other fields empty. It is still a record, whereas nullopt means the archive is
    // of another class. A stored 4294967296 saturates to 2147483647 and passes; wrapped to 32 bits
    // it would be 0 and lose its fields.
    if (record.ApiVersion <= 0) {
        return record;
    }
    // A text that is not found becomes an empty string, so one absent field does not reject the
    // record.
    const auto text = [&archived](const char* key) {
        const std::string* value = archived.FindString(key);
        return value != nullptr ? *value : std::string();
    };
    record.scheme = text("scheme");
    record.displayName = text("displayName");
    record.bundleIdentifier = text("bundleIdentifier");
    record.version = text("version");
    if (const ArchiveValue* icons = archived.Find("iconFiles");
        icons != nullptr && icons->type == ArchiveValue::Type::kDict) {
        for (const auto& [file, bytes] : icons->entries) {
            // Entries that are not data are skipped one by one; the remaining icons are still
            // taken.
            if (bytes.type == ArchiveValue::Type::kData) {
                record.iconFiles[file] = bytes.text;
            }
        }
    }
    return record;
}

std::string ZimoPluginMetadata::description() const {
    std::string text = "ApiVersion: " + std::to_string(ApiVersion) + "\nscheme: " + scheme +
                       "\ndisplayName: " + displayName + "\nbundleIdentifier: " + bundleIdentifier +
                       "\nversion: " + version + "\niconFiles:\n{\n";
    // Lists each icon's byte count in place of its bytes, which keeps the text printable. The map
    // orders the icons by file name, so equal records give equal text.
    for (const auto& [file, bytes] : iconFiles) {
        text += "iconname: " + file + "\niconsize: " + std::to_string(bytes.size()) + "\n";
    }
    return text + "}";
}
