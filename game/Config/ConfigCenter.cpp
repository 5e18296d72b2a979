/*
 * Builds the configuration models in two steps and hands out raw pointers while keeping ownership.
 * PreInit makes the device adaptor, the integrity checker and a first set of texts; Init then
 * discards the checker and the texts, builds them anew and adds the other models. Pointers to
 * those two taken before Init dangle afterwards and must be fetched again. The player, mount, pet
 * and shop models are looked up through the NetConfigManager on each call.
 */
#include "ConfigCenter.h"

#include "AlternateBGModel.h"
#include "DailyTaskModel.h"
#include "DataEncryptor.h"
#include "DeviceAdaptor.h"
#include "GameConfig.h"
#include "GameDifficultyModel.h"
#include "GameStrDef.h"
#include "LocalSaveHelper.h"
#include "LoginRewardModel.h"
#include "MountsModel.h"
#include "NetConfigManager.h"
#include "NoticeModel.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "QAndAConfig.h"
#include "RatingModel.h"
#include "ServiceTrace.h"
#include "ShareModel.h"
#include "ShopModel.h"
#include "TextModel.h"
#include "TranslationConfig.h"
#include "TutorialModel.h"
#include "WhiteModel.h"

namespace HalvornGame {

ConfigCenter::ConfigCenter() {
    ServiceTrace::Note("+ConfigCenter");
}

ConfigCenter::~ConfigCenter() {
    ServiceTrace::Note("-ConfigCenter");
    // Only an instance that Init created is destroyed; one that already existed is left alone.
    // This runs before the member models are destroyed.
    if (mOwnsNoticeModel) {
        Zudad::Singleton<NoticeModel>::DestroyInstance();
    }
}

void ConfigCenter::PreInit() {
    ServiceTrace::Note("ConfigCenter::PreInit");
    mDeviceAdaptor = std::make_unique<DeviceAdaptor>();
    mDataEncryptor = std::make_unique<DataEncryptor>();
    mTextModel = std::make_unique<TextModel>();
    if (GameConfig::self != nullptr) {
        GameConfig::self->LoadConfig("Config/", "GameCore_Config.xml");
        GameConfig::self->LoadBackUpQAServer();
    }
}

void ConfigCenter::Init() {
    if (mInited) {
        return;
    }
    ServiceTrace::Note("ConfigCenter::Init");
    // Resetting first destroys the old objects before their replacements are constructed; a plain
    // assignment would destroy them only afterwards. GetTextModel returns null from here until the
    // texts are rebuilt below.
    mTextModel.reset();
    mDataEncryptor.reset();
    // The lists are read again: the resource update may have replaced them with the tables.
    mDataEncryptor = std::make_unique<DataEncryptor>();
    mTranslation = std::make_unique<TranslationConfig>();
    mTranslation->LoadCfg(TRANSLATION_CFG);
    mAlternateBG = std::make_unique<AlternateBGModel>();
    mAlternateBG->LoadConfig("Config/", "AlternateBG_Config.xml");
    mQAndA = std::make_unique<QAndAConfig>();
    mDifficulty[0] = std::make_unique<GameDifficultyModel>();
    mDifficulty[0]->Load(GameStrDef::DIFFICULTY_INFO);
    mDifficulty[1] = std::make_unique<GameDifficultyModel>();
    mDifficulty[1]->Load(GameStrDef::ADVANCE_DIFFICULTY_INFO);
    mComboSettle = std::make_unique<ComboSettleModel>();
    if (LocalSaveHelper::self != nullptr) {
        LocalSaveHelper::self->LoadLocalInfo();
    }
    mTextModel = std::make_unique<TextModel>();
    // The notices arrive from the game server; the model starts empty.
    if (NoticeModel::self == nullptr) {
        Zudad::Singleton<NoticeModel>::Create();
        mOwnsNoticeModel = true;
    }
    mTutorial = std::make_unique<TutorialModel>();
    mShare = std::make_unique<ShareModel>();
    mRating = std::make_unique<RatingModel>();
    mWhite = std::make_unique<WhiteModel>();
    mNetConfigManager = std::make_unique<NetConfigManager>();
    mDailyTask = std::make_unique<DailyTaskModel>();
    mLoginReward = std::make_unique<LoginRewardModel>();
    // Set last, so IsInited stays false while the models are still being built.
    mInited = true;
}

GameDifficultyModel* ConfigCenter::GetDifficultyModel(int32_t version) const {
    // The test keeps the index inside the two-element array: 2 or -1 gives null, and so do 0 and 1
    // before Init.
    return version == 0 || version == 1 ? mDifficulty[version].get() : nullptr;
}

namespace {

// Null covers three cases: no manager yet, no model under this kind, or a model that is not a
// Model, where dynamic_cast yields null. Callers of the getters below must test for it.
template <class Model> Model* ConfigModel(const NetConfigManager* manager, uint32_t kind) {
    return manager != nullptr ? dynamic_cast<Model*>(manager->GetConfigModel(kind)) : nullptr;
}

} // namespace

PlayerModel* ConfigCenter::GetPlayerModel() const {
    return ConfigModel<PlayerModel>(mNetConfigManager.get(), NetConfigManager::ROLE_UPGRADE_INFO);
}

MountsModel* ConfigCenter::GetMountsModel() const {
    return ConfigModel<MountsModel>(mNetConfigManager.get(), NetConfigManager::MOUNT_UPGRADE_INFO);
}

PetModel* ConfigCenter::GetPetModel() const {
    return ConfigModel<PetModel>(mNetConfigManager.get(), NetConfigManager::PET_INFO);
}

ShopModel* ConfigCenter::GetShopModel() const {
    return ConfigModel<ShopModel>(mNetConfigManager.get(), NetConfigManager::SHOP_INFO);
}

} // namespace HalvornGame
