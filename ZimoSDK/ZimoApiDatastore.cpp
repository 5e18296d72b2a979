/*
 * Passes plugin records, ad items, the current message and its large data through named
 * pasteboards, and holds the ids and scheme the sending code reads. Lists go on array boards and
 * single values on object boards, archived by the types' own encode and decode. When a board
 * cannot be had, setters return -1, getters return nothing and the clearing calls do nothing.
 */
#include "ZimoApiDatastore.h"

#include "ZimoOpenApiUtility.h"

using host::ArchiveValue;

ZimoApiDatastore& ZimoApiDatastore::instance() {
    static ZimoApiDatastore store;
    return store;
}

// Keeps one record per bundle identifier: a stored record of the same application is replaced at
// its index, so registering again at each start does not pile up copies. Entries that do not
// decode are passed over and left as they are.
int ZimoApiDatastore::registerWithMetadata(const ZimoPluginMetadata& record) {
    auto board = ZimoPasteboardMgr::instance().getArrayPasteboardByName(kRegisterAppPlugin);
    if (!board) {
        return -1;
    }
    if (const auto stored = board->objectArray()) {
        for (size_t i = 0; i < stored->size(); ++i) {
            const auto old = ZimoPluginMetadata::decode((*stored)[i]);
            if (old && old->bundleIdentifier == record.bundleIdentifier) {
                board->replaceObjectAtIndex(i, record.encode());
                return 0;
            }
        }
    }
    board->addObject(record.encode());
    return 0;
}

int ZimoApiDatastore::setAdItemArray(const std::vector<ZimoApiAdItem>& items) {
    auto board = ZimoPasteboardMgr::instance().getArrayPasteboardByName(kAdItems);
    if (!board) {
        return -1;
    }
    // addObject appends, so the old items must go first. An empty list therefore leaves an empty
    // board.
    board->clear();
    for (const ZimoApiAdItem& item : items) {
        board->addObject(item.encode());
    }
    return 0;
}

std::optional<std::vector<ZimoApiAdItem>> ZimoApiDatastore::getAdItemArray() {
    auto board = ZimoPasteboardMgr::instance().getArrayPasteboardByName(kAdItems);
    const auto stored = board ? board->objectArray() : std::nullopt;
    // No stored array gives nullopt, which callers can tell from a stored but empty list.
    if (!stored) {
        return std::nullopt;
    }
    std::vector<ZimoApiAdItem> items;
    for (const ArchiveValue& value : *stored) {
        items.push_back(ZimoApiAdItem::decode(value));
    }
    return items;
}

int ZimoApiDatastore::setApiMessage(const ZimoApiMessage* message) {
    auto board = ZimoPasteboardMgr::instance().getObjectPasteboardByName(kApiMessage);
    if (!board) {
        return -1;
    }
    // A null message is stored as "no object" and still returns 0.
    board->setObject(message != nullptr ? std::optional<ArchiveValue>(message->encode()) : std::nullopt);
    return 0;
}

std::shared_ptr<ZimoApiMessage> ZimoApiDatastore::getApiMessage() {
    auto board = ZimoPasteboardMgr::instance().getObjectPasteboardByName(kApiMessage);
    // The message and the object archived inside it are one read with one budget.
    host::ArchiveReadBudget budget;
    const auto stored = board ? board->object(budget) : std::nullopt;
    return stored ? ZimoApiMessage::decode(*stored, budget) : nullptr;
}

void ZimoApiDatastore::clearApiMessage() {
    if (auto board = ZimoPasteboardMgr::instance().getObjectPasteboardByName(kApiMessage)) {
        board->clear();
    }
}

int ZimoApiDatastore::setApiLargeData(const std::optional<ArchiveValue>& dict) {
    auto board = ZimoPasteboardMgr::instance().getObjectPasteboardByName(kApiLargeData);
    if (!board) {
        return -1;
    }
    // No dictionary means removal, which counts as success.
    if (!dict) {
        board->clear();
        return 0;
    }
    // The way of writing depends on what the installed app supports. A reader has to match it:
    // getApiLargeData for the named board, getApiLargeDataByGeneralPastboard for the general one.
    const bool stored = isZimoSupportApiGeneralPastboard() ? board->setObjectByGeneralPastboard(dict)
                                                           : board->setObject(dict);
    return stored ? 0 : -1;
}

std::optional<ArchiveValue> ZimoApiDatastore::getApiLargeData() {
    auto board = ZimoPasteboardMgr::instance().getObjectPasteboardByName(kApiLargeData);
    return board ? board->object() : std::nullopt;
}

std::optional<ArchiveValue> ZimoApiDatastore::getApiLargeDataByGeneralPastboard() {
    auto board = ZimoPasteboardMgr::instance().getObjectPasteboardByName(kApiLargeData);
    return board ? board->objectFromGeneralPastboard() : std::nullopt;
}

void ZimoApiDatastore::clearApiLargeData() {
    if (auto board = ZimoPasteboardMgr::instance().getObjectPasteboardByName(kApiLargeData)) {
        board->clear();
    }
}

// Asked anew at each call and not remembered, so installing or updating the app takes effect
// without a restart.
bool ZimoApiDatastore::isZimoSupportApiGeneralPastboard() {
    return ZimoOpenApiUtility::canOpenURL("mzimoopensdkapiV2://");
}
