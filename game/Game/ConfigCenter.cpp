#include "ConfigCenter.h"

#include "DeviceAdaptor.h"

namespace HalvornGame {

ConfigCenter::ConfigCenter() = default;

ConfigCenter::~ConfigCenter() = default;

void ConfigCenter::PreInit() {
    mDeviceAdaptor = std::make_unique<DeviceAdaptor>();
    // TODO(DataEncryptor): create the integrity checker (reads its lists).
    // TODO(TextModel): create the text model (loads its tables).
    // TODO(GameConfig): GameConfig::LoadConfig("Config/", "GameCore_Config.xml").
    // TODO(GameConfig): GameConfig::LoadBackUpQAServer().
}

} // namespace HalvornGame
