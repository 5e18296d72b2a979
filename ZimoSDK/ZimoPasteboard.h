#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostKeyedArchive.h"

// Pasteboards the game shares with the Zimo app. Each holds one item whose type is the
// pasteboard's own name and whose bytes are a keyed archive.
class ZimoPasteboard {
public:
    explicit ZimoPasteboard(std::string name) : mName(std::move(name)) {}
    virtual ~ZimoPasteboard() = default;
    const std::string& name() const { return mName; }
    // Removes the item from the named and from the general pasteboard.
    void clear();

protected:
    bool storeArchive(const host::ArchiveValue& value, bool general);
    std::optional<host::ArchiveValue> loadArchive(bool general) const;
    // The same as a part of a larger read, drawing on its budget.
    std::optional<host::ArchiveValue> loadArchive(bool general, host::ArchiveReadBudget& budget) const;

private:
    std::string mName;
};

// One archived object.
class ZimoObjectPasteboard : public ZimoPasteboard {
public:
    using ZimoPasteboard::ZimoPasteboard;
    // A null value removes the item; false when the pasteboard cannot be written.
    bool setObject(const std::optional<host::ArchiveValue>& value);
    bool setObjectByGeneralPastboard(const std::optional<host::ArchiveValue>& value);
    std::optional<host::ArchiveValue> object() const { return loadArchive(false); }
    std::optional<host::ArchiveValue> objectFromGeneralPastboard() const { return loadArchive(true); }
    // The object as the first part of a read that goes on to archives held inside it.
    std::optional<host::ArchiveValue> object(host::ArchiveReadBudget& budget) const {
        return loadArchive(false, budget);
    }
};

// A list of byte blocks, each the keyed archive of one element or the null marker (an object of
// the class "NSNull"; an empty block reads as one too) where an element could not be archived.
// Archived as {"array": [blocks]}.
class ZimoDataArray {
public:
    static constexpr const char* kClassName = "ZimoDataArray";
    explicit ZimoDataArray(const std::vector<host::ArchiveValue>& objects = {});

    size_t count() const { return mBlocks.size(); }
    void addObject(const host::ArchiveValue& object);
    bool replaceObjectAtIndex(size_t index, const host::ArchiveValue& object);
    bool removeObjectAtIndex(size_t index);
    void removeAllObjects() { mBlocks.clear(); }
    // Each block unarchived; a Null value for a missing or unreadable one. The blocks draw on the
    // budget of the read that brought the list: nullopt, the whole list refused, once it runs out.
    std::optional<std::vector<host::ArchiveValue>> objectArray(host::ArchiveReadBudget& budget) const;

    host::ArchiveValue encode() const;
    static std::optional<ZimoDataArray> decode(const host::ArchiveValue& archived);

private:
    static std::optional<std::string> Block(const host::ArchiveValue& object);
    std::vector<std::optional<std::string>> mBlocks;
};

// One archived ZimoDataArray.
class ZimoArrayPasteboard : public ZimoPasteboard {
public:
    using ZimoPasteboard::ZimoPasteboard;
    // Appends to the stored list (a new list when none is stored).
    void addObject(const host::ArchiveValue& object);
    bool removeObjectAtIndex(size_t index);
    // Only for a non-empty stored list and an index inside it.
    bool replaceObjectAtIndex(size_t index, const host::ArchiveValue& object);
    // The stored list with every block unarchived, the list and its blocks read within one budget;
    // nullopt, with a log line, for a list beyond it.
    std::optional<std::vector<host::ArchiveValue>> objectArray() const;
    // The stored list; nullopt also for one whose blocks would not read within one budget, so that
    // a change replaces it rather than keeping what no read can use.
    std::optional<ZimoDataArray> storedArray() const;
    bool storeArray(const ZimoDataArray& array) { return storeArchive(array.encode(), false); }
};

// The registry of pasteboard wrappers by name.
class ZimoPasteboardMgr {
public:
    static ZimoPasteboardMgr& instance();
    // Null for an empty name or a name already taken by the other kind.
    std::shared_ptr<ZimoObjectPasteboard> getObjectPasteboardByName(const std::string& name);
    std::shared_ptr<ZimoArrayPasteboard> getArrayPasteboardByName(const std::string& name);

private:
    std::vector<std::shared_ptr<ZimoPasteboard>> mBoards;
};

// The application's registration record ("ZimoPluginMetadata").
struct ZimoPluginMetadata {
    static constexpr const char* kClassName = "ZimoPluginMetadata";
    int32_t ApiVersion = 1;
    std::string scheme;
    std::string displayName;
    std::string bundleIdentifier;
    std::string version;
    std::map<std::string, std::string> iconFiles; // icon file name to its bytes

    host::ArchiveValue encode() const;
    // The texts and icons only when "ApiVersion" is above 0.
    static std::optional<ZimoPluginMetadata> decode(const host::ArchiveValue& archived);
    std::string description() const;
};
