// Feeds arbitrary bytes to the readers of the server configuration cache. The first byte chooses
// the reader: the MD5 list, a cache file's digest check, or the content reader of one of the six
// kinds. Nothing may be read past the end, no count may allocate beyond the bytes it came with, and
// a refused read must leave the model as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MountsModel.h"
#include "NPBinaryStream.h"
#include "NetConfigManager.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "RoleUpdateParam.h"
#include "ShopModel.h"
#include "r3aLog.h"

namespace {

void FuzzList(const std::string& bytes) {
    std::map<uint32_t, std::string> md5 = {{9, "kept"}};
    std::string version = "kept";
    if (!HalvornGame::NetConfigManager::DecodeMD5CodeList(bytes, md5, version)) {
        if (md5.size() != 1 || version != "kept") {
            abort();
        }
        return;
    }
    for (const auto& entry : md5) {
        if (entry.first >= HalvornGame::NetConfigManager::NET_CONFIG_TYPE_COUNT) {
            abort();
        }
    }
}

void FuzzModel(uint8_t kind, std::vector<uint8_t>& bytes) {
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    switch (kind % 6) {
        case 0: {
            HalvornGame::PlayerModel model;
            model.DoSerialization(&stream, true);
            break;
        }
        case 1: {
            HalvornGame::MountsModel model;
            HalvornGame::MountsUpgradeInfo info;
            info.level = 77;
            model.InsertUpgradeInfo(info);
            if (!model.DoSerialization(&stream, true) && model.GetMountsUpgradeInfo(77) == nullptr) {
                abort();
            }
            break;
        }
        case 2: {
            HalvornGame::PetModel model;
            PkgCS::PetConfig pet{};
            pet.petType = 77;
            model.InsertInfo(pet);
            if (!model.DoSerialization(&stream, true) &&
                (model.GetCount() != 1 || !model.GetPetDataByType(77))) {
                abort();
            }
            break;
        }
        case 3: {
            HalvornGame::ShopModel model;
            PkgCS::ItemInfo item{};
            item.itemId = 77;
            model.InsertItem(item);
            if (!model.DoSerialization(&stream, true)) {
                if (model.GetItemCount() != 1 || !model.GetItemInfo(77)) {
                    abort();
                }
                break;
            }
            // Whatever display orders the cache holds, the orders are built in bounded steps and
            // every text the pages print stays terminated.
            model.RefreshCommodityDefaultOrder();
            model.RefreshCommodityOrder();
            model.RefreshRolesDefaultOrder();
            model.RefreshMountsDefaultOrder();
            if (model.GetCommodityOrder().size() > 4096) {
                abort();
            }
            std::vector<uint32_t> listed = model.GetCommodityOrder();
            for (const auto& entry : model.GetRolesOrder()) {
                listed.push_back(entry.itemId);
            }
            for (const auto& entry : model.GetMountsOrder()) {
                listed.push_back(entry.itemId);
            }
            for (uint32_t id : listed) {
                const PkgCS::ItemInfo* read = model.GetItemInfo(id);
                if (read != nullptr && (strnlen(read->text1, sizeof(read->text1)) == sizeof(read->text1) ||
                                        strnlen(read->text2, sizeof(read->text2)) == sizeof(read->text2))) {
                    abort();
                }
            }
            break;
        }
        case 4: {
            HalvornGame::RoleUpdateParam model;
            model.DoSerialization(&stream, true);
            break;
        }
        default: {
            HalvornGame::MountsUpdateParam model;
            HalvornGame::UpgradeParams record;
            record.roleType = 77;
            record.level = 3;
            model.SetUpgradeParamInfo(record);
            if (!model.DoSerialization(&stream, true) && model.GetUpgradeParamInfo(77, 3) == nullptr) {
                abort();
            }
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    const uint8_t choice = data[0];
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (choice < 16) {
        FuzzList(std::string(bytes.begin(), bytes.end()));
    } else if (choice < 32) {
        std::string content;
        if (HalvornGame::NetConfigManager::UnsealCacheFile(std::string(bytes.begin(), bytes.end()),
                                                           content) &&
            content.size() + HalvornGame::NetConfigManager::kDigestSize != bytes.size()) {
            abort();
        }
    } else {
        FuzzModel(choice, bytes);
    }
    return 0;
}
