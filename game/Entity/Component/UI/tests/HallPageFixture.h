/*
 * Gives each test a live hall page by pointing the global GUI settings at the shipped content,
 * starting the GUI singletons and asking the panel table for page 9. TearDown stops those
 * singletons in the reverse order and puts the settings back. The listener and the tests share one
 * vector, in which posted event ids collect in order. Tests write rankings into the profile with
 * FillRanks, call a refresh on the page and read the result through the lookup helpers; filling
 * alone changes nothing on screen.
 */
#pragma once

// The hall page built by the page table from the shipped layout, templates and language table,
// with the player's account set and a listener for the GUI events the page posts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../tests/ShippedContentFixture.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "HallGUIImpl.h"
#include "NPConfig.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIListBoxCol.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "RankModel.h"

namespace hallpagetest {

using HalvornGame::HallGUIImpl;
using HalvornGame::PageRank;
using HalvornGame::ProfileManager;
using HalvornGame::RankData;

constexpr const char* kOwnAccount = "100001";

// Hears the GUI events (category 9) the page posts.
class HallPageListener : public Zudad::GUIComponent {
public:
    // The vector is borrowed, not owned, and must outlive the component.
    explicit HallPageListener(std::vector<int32_t>* heard) : mHeard(heard) {}
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 9) {
            mHeard->push_back(event->mId);
        }
    }
    // A clone writes to the same vector, so events heard by a copy are not lost to the test.
    Zudad::Component* Clone() const override { return new HallPageListener(mHeard); }

private:
    std::vector<int32_t>* mHeard;
};

class HallPageFixture : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        // The base fixture goes first: EntityManager and ProfileManager are used below without
        // being created here.
        ShippedContentFixture::SetUp();
        // These settings are process-wide. They are saved before being overwritten so that
        // TearDown can restore them for other tests.
        mTemplates = NPConfig::mGUITemplatePath;
        mLanguagePath = NPConfig::mGUILanguagePath;
        mLanguage = NPConfig::mGlobalLang;
        mDesktop = NPConfig::mGUIDesktop;
        // The lists lay their rows out in pixels of the design screen.
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPConfig::mGlobalLang = 0; // English
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::ConfigCenter::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        // The listener is registered before the page is requested, so it can also hear what the
        // page posts while it is built.
        auto* listening = new Zudad::Entity(9100, "hall listener", nullptr);
        listening->AddComponent(new HallPageListener(&heard));
        Zudad::EntityManager::self->AddEntity(listening);
        ProfileManager::self->SetAccountId(kOwnAccount);
        // Any page 9 that already exists is dropped first, so the request below builds a new one
        // and no state carries over. If the cast gives null, the ASSERT ends SetUp; the test body
        // is then skipped, but TearDown still runs.
        HalvornGame::PanelCenter::self->DelPanel(9);
        page = NPDynamicCast<HallGUIImpl>(HalvornGame::PanelCenter::self->GetPanel(9, true));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        HalvornGame::ConfigCenter::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        NPConfig::mGUITemplatePath = mTemplates;
        NPConfig::mGUILanguagePath = mLanguagePath;
        NPConfig::mGlobalLang = mLanguage;
        NPConfig::mGUIDesktop = mDesktop;
        ShippedContentFixture::TearDown();
    }

    // A helper that returns a value can't use ASSERT, so a missing control is reported as a
    // failure and null is returned. The helpers below accept that null.
    NPGUIControl* Control(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool Visible(const NPGUIControl* control) const { return control != nullptr && control->GetVisible(); }
    bool Visible(const char* name) const { return Visible(Control(name)); }
    bool Enabled(const char* name) const {
        NPGUIControl* control = Control(name);
        return control != nullptr && control->GetEnable();
    }
    static std::string Text(NPGUIControl* control) {
        auto* label = NPDynamicCast<NPGUILabel>(control);
        return label != nullptr ? NPStringUtil::UnicodeToUTF8(label->GetText()) : std::string("<none>");
    }
    std::string Text(const char* name) const { return Text(Control(name)); }
    NPGUIListBoxCol* List(int32_t type) const {
        return NPDynamicCast<NPGUIListBoxCol>(Control(type == 0 ? "rankListBox" : "advanceRankListBox"));
    }

    // count entries on page `page` of a list of `total`, the first one the player's.
    static void FillRanks(int32_t type, int32_t count, int32_t pageNumber, int32_t total) {
        // Clearing the entries invalidates references taken from an earlier fill. Ranks run on
        // across pages from zero: entry 2 of page 1 gets kPageSize + 2. Scores fall from 1000 so
        // that the order matches the ranks. The total is stored as given and may exceed the
        // entries present; with no entries pageStart becomes -1.
        PageRank& rank = *ProfileManager::self->GetRankData(type);
        rank.entries.clear();
        for (int32_t i = 0; i < count; ++i) {
            RankData entry;
            entry.openId = i == 0 ? kOwnAccount : std::to_string(200000 + i);
            entry.nickname = "Runner " + std::to_string(i);
            entry.score[type] = static_cast<uint32_t>(1000 - i);
            entry.rank = pageNumber * PageRank::kPageSize + i;
            entry.SetRole(1, 3);
            rank.entries.push_back(entry);
        }
        rank.page = pageNumber;
        rank.firstRank = pageNumber * PageRank::kPageSize;
        rank.pageStart = count > 0 ? 0 : -1;
        rank.pageCount = count;
        rank.total = total;
    }

    testsupport::FileSandbox files{false};
    HallGUIImpl* page = nullptr;
    // As a member it is destroyed after TearDown, so the listener's pointer stays valid for the
    // whole test.
    std::vector<int32_t> heard;

private:
    std::string mTemplates;
    std::string mLanguagePath;
    uint16_t mLanguage = 0;
    NPVector2 mDesktop;
};

} // namespace hallpagetest
