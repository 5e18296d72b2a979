#pragma once

// The menu pages of the debug login, the tutorial start and the preparation on their shipped
// layouts, templates and texts, copied into a bundle beside the role and mount tables a test
// writes: the page owners live on entities of their own, the GUI manager's posts are recorded, and
// the world the pages ask for is the game's world loader's request.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "../../tests/ShippedContentFixture.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameGUIComponent.h"
#include "LocalSaveHelper.h"
#include "NPConfig.h"
#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "NPGUILib.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "TimerManager.h"
#include "WorldLoader.h"

namespace menupagestest {

using contenttest::SourceAssets;

inline std::string ReadShipped(const std::string& name) {
    std::ifstream in(SourceAssets() + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A role description record: type, name, maximum level (the 204-byte layout).
inline std::string DescRecord(uint8_t type, const std::string& name, uint8_t maxLevel) {
    std::string r(204, '\0');
    r[0] = static_cast<char>(type);
    gametables::PutText(r, 1, name, 180);
    r[203] = static_cast<char>(maxLevel);
    return r;
}

// A role or mount level record: level, then the eight values of the 37-byte layout (magnet,
// ladder, fly-star rate, invincible, sprint, score bonus, coin bonus, unused).
inline std::string UpgradeRecord(uint8_t level, const std::vector<float>& values) {
    std::string r(37, '\0');
    r[0] = static_cast<char>(level);
    for (size_t i = 0; i < values.size() && i < 8; ++i) {
        uint32_t bits = 0;
        memcpy(&bits, &values[i], 4);
        gametables::PutU32(r, 1 + 4 * i, bits);
    }
    return r;
}

// Every category-9 event the GUI manager hands out.
inline std::vector<int32_t>& MenuPosts() {
    static std::vector<int32_t> posts;
    return posts;
}

class MenuPostProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 9) {
            MenuPosts().push_back(event->mId);
        }
    }
    Zudad::Component* Clone() const override { return new MenuPostProbe(); }
};

// The shipped GUI folder (templates and the language table) copied into the bundle of files, and
// the GUI read from it in English on the 960 x 640 design screen, while it lives: the settings it
// changed are restored on the way out.
class ShippedGUISettings {
public:
    explicit ShippedGUISettings(const testsupport::FileSandbox& files) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::recursive_directory_iterator(SourceAssets() + "GUI")) {
            if (entry.is_regular_file()) {
                const std::string name = fs::relative(entry.path(), SourceAssets()).string();
                files.Bundle().Write(name, ReadShipped(name));
            }
        }
        mTemplates = NPConfig::mGUITemplatePath;
        mLanguagePath = NPConfig::mGUILanguagePath;
        mLanguage = NPConfig::mGlobalLang;
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPConfig::mGlobalLang = 0; // English
        // The design screen: layout units become the pixels the game draws.
        mDesktop = NPConfig::mGUIDesktop;
        mDesign = NPConfig::mOriDesktop;
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        NPConfig::mOriDesktop = NPVector2(960.0f, 640.0f);
    }
    ~ShippedGUISettings() {
        NPConfig::mGUITemplatePath = mTemplates;
        NPConfig::mGUILanguagePath = mLanguagePath;
        NPConfig::mGlobalLang = mLanguage;
        NPConfig::mGUIDesktop = mDesktop;
        NPConfig::mOriDesktop = mDesign;
    }
    ShippedGUISettings(const ShippedGUISettings&) = delete;
    ShippedGUISettings& operator=(const ShippedGUISettings&) = delete;

private:
    std::string mTemplates;
    std::string mLanguagePath;
    uint16_t mLanguage = 0;
    NPVector2 mDesktop;
    NPVector2 mDesign;
};

class MenuPagesFixture : public ::testing::Test {
protected:
    // Tables a test needs are written before the configuration centre reads them.
    virtual void WriteTables() {}

    void SetUp() override {
        WriteTables();
        mGUISettings = std::make_unique<ShippedGUISettings>(tables.Files());
        for (const char* layout :
             {"Layout/Function_debug_page.npLayout", "Layout/Debug.npLayout",
              "Layout/Tutorial_Start_new_3.npLayout", "Layout/PlayerInfo_new_4.npLayout"}) {
            tables.Files().Bundle().Write(layout, ReadShipped(layout));
        }
        tables.UseCenterChecker();
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        HalvornGame::ConfigCenter::self->Init();
        NPGUILib::Init();
        Zudad::EntityManager::Create();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        Zudad::Singleton<HalvornGame::TimerManager>::Create();
        Zudad::Singleton<HalvornGame::ProfileManager>::Create();
        HalvornGame::LocalSaveHelper::Create();
        mGame = std::make_unique<HalvornGame::Game>();
        HalvornGame::Game::self = mGame.get();
        auto* listener = new Zudad::Entity(9000, "listener", nullptr);
        listener->AddComponent(new MenuPostProbe());
        Zudad::EntityManager::self->AddEntity(listener);
        MenuPosts().clear();
    }
    void TearDown() override {
        unsetenv("HALVORN_AUTO_RUN");
        Zudad::EntityManager::DestroyInstance();
        HalvornGame::Game::self = nullptr;
        mGame.reset();
        HalvornGame::LocalSaveHelper::DestroyInstance();
        Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::TimerManager>::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
        mGUISettings.reset();
    }

    // An entity of its own holding the owner, finalised: the owner has its hidden page.
    template <class Owner> Owner* Adopt(Owner* owner) {
        auto* entity = new Zudad::Entity(mNextEntity++, "page", nullptr);
        entity->AddComponent(owner);
        Zudad::EntityManager::self->AddEntity(entity);
        return owner;
    }
    static void Send(HalvornGame::GameGUIComponent* owner, int32_t category, int32_t id,
                     void* payload = nullptr) {
        Zudad::Event event(category, id, payload);
        owner->OnEvent(&event);
    }
    static void Raise(NPGUIControl* control, uint32_t type) {
        ASSERT_NE(control, nullptr);
        NPGUIEventArgs args(control);
        control->HandleEvent(type, args);
    }
    // A tap as the touch processor delivers it: click, then the button's own event.
    static void Tap(NPGUIControl* control) {
        ASSERT_NE(control, nullptr);
        NPGUIMouseEventArgs args(control, NPVector2(0, 0), NPVector2(0, 0));
        control->OnMouseClick(args);
    }
    // Frames of the timers and of the page's animations.
    void Advance(float seconds, NPGUIControl* page) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            HalvornGame::TimerManager::self->Update(0.05f);
            if (page != nullptr) {
                page->Update(0.05f);
            }
        }
    }
    HalvornGame::LoadType Requested() const { return mGame->GetWorldLoader()->GetRequestedType(); }

    gametables::TableSandbox tables;
    std::unique_ptr<HalvornGame::Game> mGame;

private:
    uint32_t mNextEntity = 1;
    std::unique_ptr<ShippedGUISettings> mGUISettings;
};

} // namespace menupagestest
