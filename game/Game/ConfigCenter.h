#pragma once

#include <memory>

#include "Singleton.h"

namespace HalvornGame {

class DataEncryptor;
class DeviceAdaptor;
class TextModel;

// Owner of the game's configuration models. PreInit prepares what the start-up screens need;
// the table models follow once the resource update is over.
class ConfigCenter : public Zudad::Singleton<ConfigCenter> {
public:
    ConfigCenter();
    virtual ~ConfigCenter();

    // Creates the device adaptor, then reads what the logo, update and login screens need.
    void PreInit();
    // Builds every table model; runs once, when the resource update is over.
    void Init();
    bool IsInited() const { return mInited; }

    // Null until PreInit has run.
    DeviceAdaptor* GetDeviceAdaptor() const { return mDeviceAdaptor.get(); }
    // Null until PreInit has run.
    TextModel* GetTextModel() const { return mTextModel.get(); }
    // The table integrity checker; null until PreInit has run.
    DataEncryptor* GetDataEncryptor() const { return mDataEncryptor.get(); }

private:
    std::unique_ptr<DeviceAdaptor> mDeviceAdaptor;
    std::unique_ptr<TextModel> mTextModel;
    std::unique_ptr<DataEncryptor> mDataEncryptor;
    bool mInited = false;
};

} // namespace HalvornGame
