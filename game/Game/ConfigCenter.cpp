/*
 * Builds the configuration models in two steps: PreInit creates the models and has GameConfig read
 * its files, while Init latches a flag so that later calls return at once.
 */
#include "ConfigCenter.h"

#include "DataEncryptor.h"
#include "DeviceAdaptor.h"
#include "GameConfig.h"
#include "ServiceTrace.h"
#include "TextModel.h"

namespace HalvornGame {

ConfigCenter::ConfigCenter() {
    ServiceTrace::Note("+ConfigCenter");
}

ConfigCenter::~ConfigCenter() {
    ServiceTrace::Note("-ConfigCenter");
}

// Each call replaces all three models, so pointers taken from the getters last only until the next
// one.
void ConfigCenter::PreInit() {
    ServiceTrace::Note("ConfigCenter::PreInit");
    mDeviceAdaptor = std::make_unique<DeviceAdaptor>();
    mDataEncryptor = std::make_unique<DataEncryptor>();
    // The start-up screens already show loading tips.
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
    mInited = true;
    ServiceTrace::Note("ConfigCenter::Init");
    // TODO(ConfigCenter): build the table models.
}

} // namespace HalvornGame
