// The update page on the shipped template and layout: the offer's buttons by kind, the skip box
// that holds the update button back, the close button that ends the step, and the progress view.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../tests/ShippedContentFixture.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GUIManager.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIProgressBar.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ResourceUpdateManager.h"
#include "ResourceUpdateServiceCTS.h"
#include "TestSupport.h"
#include "UpdateGUIComp.h"

namespace UpdateGUICompTestCases {

namespace {

using HalvornGame::ResourceUpdateManager;
using HalvornGame::UpdateGUIComp;
using HalvornGame::UpdateGUIImpl;

// Creates the update entity from its template, takes the component and its page from it, and
// drives them with InitUpdate, StartDownRes, Notify and clicks sent to named controls. Results are
// read back from the controls, and for the close button from the state of ResourceUpdateManager.
// The GUI library and the managers are set up before the entity and taken down after it in reverse
// order, so they are there for as long as the entity lives.
class UpdateGUICompTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::PopupGUI::Create();
        Zudad::Singleton<ResourceUpdateManager>::Create();
        entity = Zudad::EntityManager::self->CreateEntity("Update", "Update", true);
        ASSERT_NE(entity, nullptr);
        owner = entity->GetComponent<UpdateGUIComp>(Zudad::kFamilyGUI);
        ASSERT_NE(owner, nullptr);
        page = NPDynamicCast<UpdateGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        // gtest runs TearDown even when an assertion in SetUp has failed, so the entity may still
        // be null here.
        if (entity != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(entity, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        Zudad::Singleton<ResourceUpdateManager>::DestroyInstance();
        // SetUp does not create this singleton itself; destroying it here keeps an instance made
        // during a test from reaching the next one.
        client_update_protocpl_old::ResourceUpdateServiceCTS::DestroyInstance();
        HalvornGame::PopupGUI::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        ShippedContentFixture::TearDown();
    }

    // The event goes straight to the named control, with no screen position involved. A failed
    // assertion leaves just this helper, and the calling test goes on.
    void Click(const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        ASSERT_NE(control, nullptr) << name;
        NPGUIEventArgs args(control);
        control->HandleEvent(NPGUIEventType::MouseClick, args);
    }
    // A missing control counts as not visible, so a false result alone does not prove that the
    // name exists; the layout test checks the names.
    bool Visible(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    }
    bool Enabled(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetEnable();
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? NPStringUtil::UnicodeToUTF8(label->GetText()) : std::string("<none>");
    }

    testsupport::FileSandbox files{false};
    // The fixture deletes none of these pointers; TearDown removes the entity through the entity
    // manager.
    Zudad::Entity* entity = nullptr;
    UpdateGUIComp* owner = nullptr;
    UpdateGUIImpl* page = nullptr;
};

TEST_F(UpdateGUICompTest, TheOfferShowsTheButtonsOfItsKindAndTheSkipBoxHoldsTheUpdateBack) {
    EXPECT_FALSE(page->GetVisible());
    // The last argument chooses the buttons: true shows the forced panel, false the optional one.
    ASSERT_TRUE(owner->InitUpdate("forced offer", false, true));
    EXPECT_TRUE(page->GetVisible());
    EXPECT_EQ(Text("DescribeLab"), "forced offer");
    EXPECT_TRUE(Visible("ForceUpdatePanel"));
    EXPECT_FALSE(Visible("UnforceUpdatePanel"));

    // A second offer arrives while the page is still open, so the panel of the first kind must be
    // hidden as well as the other one shown.
    ASSERT_TRUE(owner->InitUpdate("optional offer", false, false));
    EXPECT_FALSE(Visible("ForceUpdatePanel"));
    EXPECT_TRUE(Visible("UnforceUpdatePanel"));
    Click("IgnoreBox");
    EXPECT_TRUE(page->IsIgnoreTicked());
    EXPECT_FALSE(Enabled("UpdateBtn"));
    Click("IgnoreBox");
    EXPECT_FALSE(page->IsIgnoreTicked());
    EXPECT_TRUE(Enabled("UpdateBtn"));

    // The close button ends the step.
    Click("CancelBtn");
    EXPECT_EQ(ResourceUpdateManager::self->GetState(), ResourceUpdateManager::kStateFinished);
}

// The layout holds every control the page binds, and its root pops up and away animated.
TEST_F(UpdateGUICompTest, TheLayoutHoldsTheBoundControlsAndAnimatesItsRoot) {
    for (const char* name : {"SettingPlane", "ProgressBar", "ProgressLab", "ProgressPanel", "DescribeLab",
                             "IgnoreBox", "UpdateBtn", "CancelBtn", "UnforceUpdatePanel", "ForceUpdateBtn",
                             "ForceUpdatePanel", "UpdateConfigPanel"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    // Compares pointers: the animated root has to be the very control found by that name.
    EXPECT_EQ(page->GetAnimRootPanel(), page->RecChildByName("SettingPlane"));
}

// Each tick of the skip box flips what the close button will pass on and holds the update button
// back while ticked; a new offer starts unticked with the button free.
TEST_F(UpdateGUICompTest, TheSkipBoxTicksDecideTheUpdateButtonAndWhatTheCloseButtonPasses) {
    // An odd number of ticks leaves the box ticked: 1 and 3 give true, 0 and 2 give false. The
    // last row ticks once and then reopens, which brings it back to false.
    const struct {
        int ticks;
        bool reopen;
        bool ignore;
    } cases[] = {
        {0, false, false}, {1, false, true}, {2, false, false}, {3, false, true}, {1, true, false},
    };
    for (const auto& c : cases) {
        // This offer also clears the tick left by the previous row. The row with one tick ends
        // ticked; if that carried over, the two ticks of the next row would end ticked instead of
        // free.
        ASSERT_TRUE(owner->InitUpdate("optional offer", false, false));
        for (int i = 0; i < c.ticks; ++i) {
            Click("IgnoreBox");
        }
        if (c.reopen) {
            ASSERT_TRUE(owner->InitUpdate("another offer", false, false));
        }
        EXPECT_EQ(page->IsIgnoreTicked(), c.ignore) << c.ticks << " " << c.reopen;
        EXPECT_EQ(Enabled("UpdateBtn"), !c.ignore) << c.ticks << " " << c.reopen;
    }
}

TEST_F(UpdateGUICompTest, TheProgressViewShowsWholePercents) {
    ASSERT_TRUE(owner->InitUpdate("offer", false, false));
    owner->StartDownRes();
    // Notify takes a fraction of one. The bar keeps it exactly, while the label cuts it to a whole
    // percent: 0.456 is 45.6 percent and reads 45%, where rounding would give 46%.
    owner->Notify(0.456f);
    EXPECT_TRUE(Visible("ProgressPanel"));
    auto* bar = NPDynamicCast<NPGUIProgressBar>(page->RecChildByName("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.456f);
    EXPECT_EQ(Text("ProgressLab"), "45%");
    // The upper end must read a full 100%, so cutting off the fraction may not lose the last
    // percent.
    owner->Notify(1.0f);
    EXPECT_EQ(Text("ProgressLab"), "100%");
}

} // namespace

} // namespace UpdateGUICompTestCases
