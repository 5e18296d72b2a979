#include "ConfigCenter.h"

#include "DeviceAdaptor.h"
#include "GameConfig.h"
#include "TextModel.h"

namespace HalvornGame {

ConfigCenter::ConfigCenter() = default;

ConfigCenter::~ConfigCenter() = default;

void ConfigCenter::PreInit() {
    mDeviceAdaptor = std::make_unique<DeviceAdaptor>();
    // TODO(DataEncryptor): create the integrity checker (reads its lists).
    // The start-up screens already show loading tips.
    mTextModel = std::make_unique<TextModel>();
    if (GameConfig::self != nullptr) {
        GameConfig::self->LoadConfig("Config/", "GameCore_Config.xml");
        GameConfig::self->LoadBackUpQAServer();
    }
}

} // namespace HalvornGame
