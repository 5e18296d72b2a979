// The configuration sets the server may change without an application update and the game keeps
// cached with their MD5: shop items, role and mount levels, the pet catalogue, and the role and
// mount upgrade parameters.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ConfigCenter.h"
#include "GameConfig.h"
#include "MountsModel.h"
#include "NPCSSocketService.h"
#include "NetConfigManager.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "PetModel.h"
#include "PkgCS.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "SormTableFormat.h"
#include "r3aLog.h"

namespace HalvornGame {

using namespace netops;

namespace {

constexpr uint32_t kConfigGetCmd = 126;

constexpr uint32_t kKindShopItems = 1;
constexpr uint32_t kKindRoleLevels = 2;
constexpr uint32_t kKindPets = 3;
constexpr uint32_t kKindMountLevels = 4;
constexpr uint32_t kKindRoleParams = 8;
constexpr uint32_t kKindMountParams = 9;

// A reply that comes without a record of its own counts as this server code.
constexpr int32_t kConfigNoReply = -1;

NetConfigManager* Cache() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetNetConfigManager() : nullptr;
}

template <class Model> Model* ModelOf(Model* (ConfigCenter::*get)() const) {
    return ConfigCenter::self != nullptr ? (ConfigCenter::self->*get)() : nullptr;
}


// A level record of the reply as the model keeps it: the level in one byte, then values 2 to 10,
// read by the same decoder as the shipped table's records (roles and mounts share the layout).
template <class Model, class Effect> auto LevelRecord(const Effect& effect) {
    uint8_t bytes[PlayerUpgradeInfo::kRecordSize];
    static_assert(PlayerUpgradeInfo::kRecordSize == MountsUpgradeInfo::kRecordSize);
    bytes[0] = static_cast<uint8_t>(effect.value1);
    const uint32_t values[] = {effect.value2, effect.value3, effect.value4, effect.value5, effect.value6,
                               effect.value7, effect.value8, effect.value9, effect.value10};
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
        SormTable::PutLE32(bytes + 1 + 4 * i, values[i]);
    }
    return Model::DecodeUpgradeInfo(bytes);
}

// Appends the first count records of a reply list (bounded by its array); returns how many.
template <class List, class Records, class Record>
size_t Append(const List& list, const Records& records, std::vector<Record>& staging) {
    const size_t n = Bounded(list.count, records);
    staging.insert(staging.end(), records, records + n);
    return n;
}

// Whether the 32 bits hold a figure a level record can mean: zero or a normal float. A whole
// number sent where the record has a float reads as a denormal (1 as 1.4013e-45).
bool IsFloatFigure(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value == 0.0f || std::isnormal(value);
}

// The level table becomes the staged records; refresh finds the default record again. Records
// whose figures are no floats are kept as sent (the server's table is the server's), with one log
// line for the list.
template <class Model, class Effect>
void ApplyLevels(Model* model, const std::vector<Effect>& staging, void (Model::*refresh)(),
                 const char* list) {
    if (model == nullptr) {
        return;
    }
    model->FinalizeUpgradeInfo();
    size_t odd = 0;
    const Effect* first = nullptr;
    for (const Effect& effect : staging) {
        const uint32_t figures[] = {effect.value2, effect.value3, effect.value4, effect.value5,
                                    effect.value6, effect.value7, effect.value8, effect.value9};
        for (const uint32_t bits : figures) {
            if (!IsFloatFigure(bits)) {
                first = first != nullptr ? first : &effect;
                ++odd;
                break;
            }
        }
        model->InsertUpgradeInfo(LevelRecord<Model>(effect));
    }
    if (odd != 0) {
        r3aLog("NetworkOpManager: %zu of the %zu %s level records carry figures that are not floats "
               "(the first: level %u); they are kept as sent",
               odd, staging.size(), list, first->value1 & 0xFFu);
    }
    (model->*refresh)();
}

// Cuts each owned role's or mount's level to its type's maximum in model.
template <class Model, class Owned> void CutLevels(const Model* model, std::map<int32_t, Owned>& owned) {
    if (model == nullptr) {
        return;
    }
    for (auto& [type, item] : owned) {
        const uint32_t max = model->MaxLevel(type);
        if (max != 0 && item.level > max) {
            item.level = max;
        }
    }
}

void ShopReady() {
    if (GameConfig::self != nullptr) {
        GameConfig::self->SetShopItemsReceived(true);
    }
}

} // namespace

// What tells one cached kind from another.
struct NetworkOpManager::CachedKind {
    uint32_t kind;
    uint32_t pageSize;
    uint32_t type;    // NetConfigManager::NetConfigType
    uint32_t eventId; // 0: the request is not filed and reports nothing
    uint32_t NetworkOpManager::*counter;
    SuccessHandler success;
    ErrorHandler error;
    // What the kind is called in the one line its update ends with.
    const char* name;
};

const NetworkOpManager::CachedKind& NetworkOpManager::Cached(uint32_t kind) {
    static const CachedKind kinds[] = {
        {kKindShopItems, 20, NetConfigManager::SHOP_INFO, 266, &NetworkOpManager::mShopItemCount,
         &NetworkOpManager::HandleUpdateShopItemSuccess, &NetworkOpManager::HandleShopItemsNetworkError,
         "shop items"},
        {kKindRoleLevels, 80, NetConfigManager::ROLE_UPGRADE_INFO, 268, &NetworkOpManager::mRoleLevelCount,
         &NetworkOpManager::HandleUpdateRoleLevelSuccess, &NetworkOpManager::HandleRoleUpgradeNetworkError,
         "role levels"},
        {kKindPets, 20, NetConfigManager::PET_INFO, 269, &NetworkOpManager::mPetItemCount,
         &NetworkOpManager::HandleUpdatePetItemSuccess, &NetworkOpManager::HandlePetItemNetworkError, "pets"},
        {kKindMountLevels, 80, NetConfigManager::MOUNT_UPGRADE_INFO, 273, &NetworkOpManager::mMountLevelCount,
         &NetworkOpManager::HandleUpdateMountsLevelSuccess, &NetworkOpManager::HandleMountUpgradeNetworkError,
         "mount levels"},
        {kKindRoleParams, 256, NetConfigManager::ROLE_UPGRADE_PARAMS, 0, &NetworkOpManager::mRoleParamCount,
         &NetworkOpManager::HandleUpdateRoleParamsSuccess, &NetworkOpManager::HandleRoleParamsNetworkError,
         "role level-up figures"},
        {kKindMountParams, 256, NetConfigManager::MOUNT_UPGRADE_PARAMS, 0,
         &NetworkOpManager::mMountParamCount, &NetworkOpManager::HandleUpdateMountsParamsSuccess,
         &NetworkOpManager::HandleMountsParamsNetworkError, "mount level-up figures"},
    };
    for (const CachedKind& cached : kinds) {
        if (cached.kind == kind) {
            return cached;
        }
    }
    return kinds[0];
}

void NetworkOpManager::RequestCachedPage(uint32_t kind, uint32_t start) {
    const CachedKind& cached = Cached(kind);
    PkgCS::CSGetConfigReq request;
    request.construct();
    request.kind = cached.kind;
    request.start = start;
    request.pageSize = cached.pageSize;
    if (const NetConfigManager* cache = Cache()) {
        SetText(request.md5, cache->GetConfigMD5Str(cached.type));
    }
    const uint32_t requestId = Send<kConfigGetCmd>(request, cached.success, cached.error);
    if (cached.eventId != 0) {
        FileRequest(requestId, cached.eventId);
    }
}

template <class Staging> void NetworkOpManager::StartCachedKind(uint32_t kind, Staging& staging) {
    staging.clear();
    this->*(Cached(kind).counter) = 0;
    RequestCachedPage(kind, 0);
}

template <class Staging, class Stage, class Apply, class Finish>
bool NetworkOpManager::TakeCachedPage(uint32_t kind, const unsigned char* data, Staging& staging, Stage stage,
                                      Apply apply, Finish finish) {
    const CachedKind& cached = Cached(kind);
    const auto* reply = reinterpret_cast<const PkgCS::CSGetConfigRes*>(data);
    int32_t code = reply != nullptr ? reply->result : kConfigNoReply;
    CachedStep step = CachedStep::Failed;
    if (code == 1) {
        step = CachedStep::Unchanged;
    } else if (code == 0 && reply->kind != cached.kind) {
        // The records would be read as another kind's.
        code = kConfigNoReply;
    } else if (code == 0) {
        const size_t records = stage(reply->data);
        this->*(cached.counter) += static_cast<uint32_t>(records);
        if (reply->lastPage == 1) {
            step = CachedStep::Changed;
        } else if (records > 0) {
            RequestCachedPage(kind, this->*(cached.counter));
            return false;
        } else {
            // Asking again from the same record would get the same empty page, for ever.
            code = kConfigNoReply;
        }
    }
    NetConfigManager* cache = Cache();
    switch (step) {
        case CachedStep::Changed:
            apply();
            if (cache != nullptr) {
                cache->HandleGetConfigSuccess(cached.type, Text(reply->md5));
            }
            r3aLog("Configuration: %u %s arrived", this->*(cached.counter), cached.name);
            break;
        case CachedStep::Unchanged:
            if (cache != nullptr) {
                cache->HandleNoNeedUpdateConfig(cached.type);
            }
            r3aLog("Configuration: the %s are unchanged", cached.name);
            break;
        default:
            if (cache != nullptr) {
                cache->HandleGetConfigFail(cached.type);
            }
            r3aLog("Configuration: the %s did not arrive (code %d)", cached.name, code);
            break;
    }
    staging.clear();
    finish(step);
    if (cached.eventId != 0) {
        if (step == CachedStep::Failed) {
            SendServerErrorEvent(cached.eventId, code);
        } else {
            SendSuccessEvent(cached.eventId);
        }
    }
    return true;
}

template <class Staging>
void NetworkOpManager::FailCachedKind(uint32_t kind, int code, unsigned int requestId, Staging& staging) {
    const CachedKind& cached = Cached(kind);
    staging.clear();
    if (NetConfigManager* cache = Cache()) {
        cache->HandleGetConfigFail(cached.type);
    }
    r3aLog("Configuration: the %s did not arrive (network error %d)", cached.name, code);
    HandleNetworkError(code, requestId);
}

// ---- Shop items ----

std::map<uint32_t, PkgCS::ItemInfo>& NetworkOpManager::ShopIncoming() {
    ShopModel* shop = ModelOf(&ConfigCenter::GetShopModel);
    return shop != nullptr ? shop->GetIncomingItems() : mShopStaging;
}

void NetworkOpManager::UpdateShopItems() {
    StartCachedKind(kKindShopItems, ShopIncoming());
}

void NetworkOpManager::RequestShopItem(uint32_t start) {
    RequestCachedPage(kKindShopItems, start);
}

void NetworkOpManager::HandleUpdateShopItemSuccess(unsigned char* data, unsigned int length,
                                                   unsigned int requestId) {
    (void)length;
    (void)requestId;
    ShopModel* shop = ModelOf(&ConfigCenter::GetShopModel);
    std::map<uint32_t, PkgCS::ItemInfo>& incoming = ShopIncoming();
    const bool ended = TakeCachedPage(
        kKindShopItems, data, incoming,
        [&incoming](const PkgCS::ConfigData& page) {
            const PkgCS::ShopItemList& list = page.mShopItemList;
            const size_t n = Bounded(list.count, list.items);
            for (size_t i = 0; i < n; ++i) {
                incoming[list.items[i].itemId] = list.items[i];
            }
            return n;
        },
        [shop] {
            if (shop != nullptr) {
                shop->AdoptIncomingItems();
            }
        },
        // The commodity display order waits for the preparation page's refresh or the next
        // activity notification.
        [shop](CachedStep step) {
            if (step != CachedStep::Failed && shop != nullptr) {
                shop->RefreshCommodityDefaultOrder();
                shop->RefreshRolesDefaultOrder();
                shop->RefreshMountsDefaultOrder();
            }
        });
    if (ended) {
        ShopReady();
    }
}

void NetworkOpManager::HandleShopItemsNetworkError(int code, unsigned int requestId) {
    FailCachedKind(kKindShopItems, code, requestId, ShopIncoming());
    ShopReady();
}

// ---- Role levels ----

void NetworkOpManager::RequestRoleLevelList() {
    StartCachedKind(kKindRoleLevels, mRoleLevelStaging);
}

void NetworkOpManager::UpdateRoleLevelList(uint32_t start) {
    RequestCachedPage(kKindRoleLevels, start);
}

void NetworkOpManager::HandleUpdateRoleLevelSuccess(unsigned char* data, unsigned int length,
                                                    unsigned int requestId) {
    (void)length;
    (void)requestId;
    TakeCachedPage(
        kKindRoleLevels, data, mRoleLevelStaging,
        [this](const PkgCS::ConfigData& page) {
            return Append(page.mRoleLevelList, page.mRoleLevelList.levels, mRoleLevelStaging);
        },
        [this] {
            ApplyLevels(ModelOf(&ConfigCenter::GetPlayerModel), mRoleLevelStaging,
                        &PlayerModel::RefreshRoleLVInfo, "role");
        },
        [](CachedStep step) {
            if (step != CachedStep::Failed) {
                RefrestRolesMaxLevel();
            }
        });
}

void NetworkOpManager::HandleRoleUpgradeNetworkError(int code, unsigned int requestId) {
    FailCachedKind(kKindRoleLevels, code, requestId, mRoleLevelStaging);
}

void NetworkOpManager::RefrestRolesMaxLevel() {
    if (Profile() != nullptr) {
        CutLevels(ModelOf(&ConfigCenter::GetPlayerModel), Profile()->GetPlayerData().GetRoles());
    }
}

// ---- Pets ----

void NetworkOpManager::UpdatePetItems() {
    mPetCatalogueDue = true;
    StartCachedKind(kKindPets, mPetStaging);
}

void NetworkOpManager::RequestPetItem(uint32_t start) {
    RequestCachedPage(kKindPets, start);
}

void NetworkOpManager::HandleUpdatePetItemSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId) {
    (void)length;
    (void)requestId;
    TakeCachedPage(
        kKindPets, data, mPetStaging,
        [this](const PkgCS::ConfigData& page) {
            return Append(page.mPetConfigList, page.mPetConfigList.pets, mPetStaging);
        },
        [this] {
            // The catalogue is added to, never emptied: a pet the server no longer lists stays known.
            if (PetModel* model = ModelOf(&ConfigCenter::GetPetModel)) {
                for (const PkgCS::PetConfig& pet : mPetStaging) {
                    model->InsertInfo(pet);
                }
            }
        },
        [this](CachedStep) { AddAwaitedPets(); });
}

void NetworkOpManager::HandlePetItemNetworkError(int code, unsigned int requestId) {
    FailCachedKind(kKindPets, code, requestId, mPetStaging);
    AddAwaitedPets();
}

// ---- Mount levels ----

void NetworkOpManager::RequestMountLevelList() {
    StartCachedKind(kKindMountLevels, mMountLevelStaging);
}

void NetworkOpManager::UpdateMountsLevelList(uint32_t start) {
    RequestCachedPage(kKindMountLevels, start);
}

void NetworkOpManager::HandleUpdateMountsLevelSuccess(unsigned char* data, unsigned int length,
                                                      unsigned int requestId) {
    (void)length;
    (void)requestId;
    TakeCachedPage(
        kKindMountLevels, data, mMountLevelStaging,
        [this](const PkgCS::ConfigData& page) {
            return Append(page.mHorseLevelList, page.mHorseLevelList.levels, mMountLevelStaging);
        },
        [this] {
            ApplyLevels(ModelOf(&ConfigCenter::GetMountsModel), mMountLevelStaging,
                        &MountsModel::RefreshMountsLVInfo, "mount");
        },
        [](CachedStep step) {
            if (step != CachedStep::Failed) {
                RefrestMountsMaxLevel();
            }
        });
}

void NetworkOpManager::HandleMountUpgradeNetworkError(int code, unsigned int requestId) {
    FailCachedKind(kKindMountLevels, code, requestId, mMountLevelStaging);
}

void NetworkOpManager::RefrestMountsMaxLevel() {
    if (Profile() != nullptr) {
        CutLevels(ModelOf(&ConfigCenter::GetMountsModel), Profile()->GetPlayerData().GetMounts());
    }
}

// ---- Role and mount upgrade parameters ----

namespace {

void AddNetParam(RoleUpdateParam& params, const PkgCS::RoleAttribute& a) {
    params.InitUpgradeParamsByNetAttribute(a.value2, a.value3, a.value4, a.value5);
}

void AddNetParam(MountsUpdateParam& params, const PkgCS::HorseAttribute& a) {
    params.InitUpgradeParamsByNetAttribute(a);
}

// The parameters become the server's alone.
template <class Params, class Attribute>
void ApplyParams(Params* params, const std::vector<Attribute>& staging) {
    if (params == nullptr) {
        return;
    }
    params->FinalizeUpgradeParams();
    for (const Attribute& a : staging) {
        AddNetParam(*params, a);
    }
}

} // namespace

void NetworkOpManager::RequestRoleParamsList() {
    StartCachedKind(kKindRoleParams, mRoleParamStaging);
}

void NetworkOpManager::UpdateRoleParamsList(uint32_t start) {
    RequestCachedPage(kKindRoleParams, start);
}

void NetworkOpManager::HandleUpdateRoleParamsSuccess(unsigned char* data, unsigned int length,
                                                     unsigned int requestId) {
    (void)length;
    (void)requestId;
    TakeCachedPage(
        kKindRoleParams, data, mRoleParamStaging,
        [this](const PkgCS::ConfigData& page) {
            return Append(page.mRoleAttributeList, page.mRoleAttributeList.attributes, mRoleParamStaging);
        },
        [this] {
            const PlayerModel* model = ModelOf(&ConfigCenter::GetPlayerModel);
            ApplyParams(model != nullptr ? model->GetRoleUpdateParam() : nullptr, mRoleParamStaging);
        },
        [](CachedStep) {});
}

void NetworkOpManager::HandleRoleParamsNetworkError(int code, unsigned int requestId) {
    FailCachedKind(kKindRoleParams, code, requestId, mRoleParamStaging);
}

void NetworkOpManager::RequestMountsParamsList() {
    StartCachedKind(kKindMountParams, mMountParamStaging);
}

void NetworkOpManager::UpdateMountsParamsList(uint32_t start) {
    RequestCachedPage(kKindMountParams, start);
}

void NetworkOpManager::HandleUpdateMountsParamsSuccess(unsigned char* data, unsigned int length,
                                                       unsigned int requestId) {
    (void)length;
    (void)requestId;
    TakeCachedPage(
        kKindMountParams, data, mMountParamStaging,
        [this](const PkgCS::ConfigData& page) {
            return Append(page.mHorseAttributeList, page.mHorseAttributeList.attributes, mMountParamStaging);
        },
        [this] {
            const MountsModel* model = ModelOf(&ConfigCenter::GetMountsModel);
            ApplyParams(model != nullptr ? model->GetMountsUpdateParam() : nullptr, mMountParamStaging);
        },
        [](CachedStep) {});
}

void NetworkOpManager::HandleMountsParamsNetworkError(int code, unsigned int requestId) {
    FailCachedKind(kKindMountParams, code, requestId, mMountParamStaging);
}

} // namespace HalvornGame
