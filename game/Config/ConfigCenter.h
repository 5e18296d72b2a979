#pragma once

#include <cstdint>
#include <memory>

#include "ComboSettleModel.h"
#include "Singleton.h"

namespace HalvornGame {

class AlternateBGModel;
class DailyTaskModel;
class DataEncryptor;
class DeviceAdaptor;
class GameDifficultyModel;
class LoginRewardModel;
class MountsModel;
class NetConfigManager;
class PetModel;
class PlayerModel;
class QAndAConfig;
class RatingModel;
class ShareModel;
class ShopModel;
class TextModel;
class TranslationConfig;
class TutorialModel;
class WhiteModel;

// Owner of the game's configuration models. PreInit prepares what the start-up screens need;
// the table models follow once the resource update is over, so that downloaded tables are read.
class ConfigCenter : public Zudad::Singleton<ConfigCenter> {
public:
    static constexpr const char* TRANSLATION_CFG = "Config/translation_cfg.xml";

    ConfigCenter();
    virtual ~ConfigCenter();

    // Creates the device adaptor and the texts, then reads the game configuration: what the logo,
    // update and login screens need.
    void PreInit();
    // Builds every table model (the texts again, now through the update folder); runs once.
    void Init();
    bool IsInited() const { return mInited; }

    // Each null until the step that creates it has run.
    DeviceAdaptor* GetDeviceAdaptor() const { return mDeviceAdaptor.get(); }
    TextModel* GetTextModel() const { return mTextModel.get(); }
    // The table integrity checker.
    DataEncryptor* GetDataEncryptor() const { return mDataEncryptor.get(); }
    TranslationConfig* GetTranslationConfig() const { return mTranslation.get(); }
    QAndAConfig* GetQAndAConfig() const { return mQAndA.get(); }
    ComboSettleModel* GetComboSettleModel() const { return mComboSettle.get(); }
    TutorialModel* GetTutorialModel() const { return mTutorial.get(); }
    ShareModel* GetShareModel() const { return mShare.get(); }
    RatingModel* GetRatingModel() const { return mRating.get(); }
    WhiteModel* GetWhiteModel() const { return mWhite.get(); }
    AlternateBGModel* GetAlternateBGModel() const { return mAlternateBG.get(); }
    // The difficulty table of a game version: 0 normal, 1 advanced; null for any other.
    GameDifficultyModel* GetDifficultyModel(int32_t version) const;
    DailyTaskModel* GetDailyTaskModel() const { return mDailyTask.get(); }
    LoginRewardModel* GetLoginRewardModel() const { return mLoginReward.get(); }
    // The server configuration cache and its models (null before Init).
    NetConfigManager* GetNetConfigManager() const { return mNetConfigManager.get(); }
    PlayerModel* GetPlayerModel() const;
    MountsModel* GetMountsModel() const;
    PetModel* GetPetModel() const;
    ShopModel* GetShopModel() const;

private:
    std::unique_ptr<DeviceAdaptor> mDeviceAdaptor;
    std::unique_ptr<TranslationConfig> mTranslation;
    std::unique_ptr<AlternateBGModel> mAlternateBG;
    std::unique_ptr<GameDifficultyModel> mDifficulty[2];
    std::unique_ptr<ComboSettleModel> mComboSettle;
    std::unique_ptr<TextModel> mTextModel;
    std::unique_ptr<TutorialModel> mTutorial;
    std::unique_ptr<ShareModel> mShare;
    std::unique_ptr<RatingModel> mRating;
    bool mInited = false;
    bool mOwnsNoticeModel = false;
    std::unique_ptr<DataEncryptor> mDataEncryptor;
    std::unique_ptr<QAndAConfig> mQAndA;
    std::unique_ptr<WhiteModel> mWhite;
    std::unique_ptr<NetConfigManager> mNetConfigManager;
    std::unique_ptr<DailyTaskModel> mDailyTask;
    std::unique_ptr<LoginRewardModel> mLoginReward;
};

} // namespace HalvornGame
