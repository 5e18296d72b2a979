// The combo box on a 640 x 480 desktop: the drop list opens below or above by the room left, a tap
// on an entry takes its label's text and closes the list, and the focus leaving closes it too,
// always releasing the toggle without a further ToggleClick.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NPGUIComboBox.h"
#include "NPGUIComboBoxDropList.h"
#include "NPGUIControlFactory.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUIDesktop.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIToggle.h"
#include "NPGUITouchProc.h"

namespace NPGUIComboBoxTestCases {

using namespace npgui_test;

namespace {

// Names the entries "Entry <index>" in their first label, and counts the toggle clicks.
class Host : public NPGUIWindow {
public:
    // Opening the list by a tap is itself a toggle click, so the tests compare this count with one
    // taken after opening instead of with zero.
    int toggleClicks = 0;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override {
        // The event carries the entry as an integer in param2 and its index in param1, so the cast
        // must match what the list box puts there.
        auto* item = reinterpret_cast<NPGUIListBoxAdvItem*>(args.param2);
        for (NPGUIControl* child : item->GetChildren()) {
            if (auto* label = NPDynamicCast<NPGUILabel>(child)) {
                label->SetTextA("Entry " + std::to_string(args.param1));
                return;
            }
        }
    }
    void OnEventToggleClick(NPGUIEventArgs& args) override {
        (void)args;
        ++toggleClicks;
    }
};

} // namespace

// A combo box 200 x 30 at (100, y) with a 30 x 30 toggle and a drop list of entries 200 x 25 (a
// label child each), the list 100 high.
class NPGUIComboBoxTest : public ::testing::Test {
protected:
    // The order matters: the entry, list and toggle templates are added under their names first,
    // because OnLoadProperty builds the combo's two children from those names. Only after that
    // call does GetDropList() give a list that can take entries.
    NPGUIComboBoxTest() {
        RegisterControls();
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        desktop = NPGUIDesktop::sInstance;
        router = NPGUITouchProc::sInstance;
        host = new Host();
        Place(host, 0.0f, 0.0f, 640.0f, 480.0f);
        desktop->AddChild(host, false);

        NPGUIListBoxAdvItem entry;
        entry.SetName("ComboEntry");
        Place(&entry, 0.0f, 0.0f, 200.0f, 25.0f);
        auto* text = new NPGUILabel();
        entry.AddChild(text, true);
        Place(text, 0.0f, 0.0f, 200.0f, 25.0f);
        NPGUIListBoxAdvItem::sTemplates.Add(&entry);

        NPGUIComboBoxDropList list;
        list.SetName("ComboList");
        Place(&list, 0.0f, 0.0f, 200.0f, 100.0f);
        list.SetItemTemplateName("ComboEntry");
        NPGUIComboBoxDropList::sTemplates.Add(&list);

        NPGUIToggle toggle;
        toggle.SetName("ComboToggle");
        Place(&toggle, 0.0f, 0.0f, 30.0f, 30.0f);
        NPGUIToggle::sTemplates.Add(&toggle);

        combo = new NPGUIComboBox();
        combo->SetName("combo");
        host->AddChild(combo, false);
        combo->SetDropListTemplateName("ComboList");
        combo->SetToggleTemplateName("ComboToggle");
        NPGUIEventArgs args(combo);
        combo->OnLoadProperty(args);
        combo->GetDropList()->AddItem(0, 3);
        PlaceCombo(350.0f);
    }
    // The desktop, the touch router and the three template lists are static, so each test has to
    // take them down or the next fixture would start with this one's templates. The controls go
    // first, through the desktop's shutdown, and the templates last.
    ~NPGUIComboBoxTest() override {
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
        NPGUIToggle::sDelTemplateList();
        NPGUIComboBoxDropList::sDelTemplateList();
        NPGUIListBoxAdvItem::sDelTemplateList();
    }

    // The frame after the move lets the layout settle before a test reads positions or taps.
    // Moving the combo does not reopen or close anything by itself, so tests close the list before
    // they call this.
    void PlaceCombo(float y) {
        Place(combo, 100.0f, y, 200.0f, 30.0f);
        desktop->Update(0.016f);
    }
    // Press and release share one point and one touch id, which makes a click and not a drag. The
    // closing frame means that the expectations after a tap see the state after an update.
    void Tap(int32_t x, int32_t y) {
        router->OnTouchDown(1, x, y, x, y);
        router->OnTouchRise(1, x, y, x, y);
        desktop->Update(0.016f);
    }
    /// The toggle sits at the right edge: screen x 270..300.
    void TapToggle() { Tap(285, static_cast<int32_t>(combo->GetRenderRealPTAbs().y) + 15); }
    float ListTop() const { return combo->GetDropList()->GetRenderRealPTAbs().y; }

    // As a member with an initializer this is set up before the constructor body runs, so the
    // desktop and all placing already see the 640 x 480 screen.
    ScopedScreen screen{640.0f, 480.0f, 640.0f, 480.0f};
    NPGUIDesktop* desktop = nullptr;
    NPGUITouchProc* router = nullptr;
    Host* host = nullptr;
    NPGUIComboBox* combo = nullptr;
};

TEST_F(NPGUIComboBoxTest, TheToggleSitsAtTheRightEdgeAndTheListStartsClosed) {
    // The combo spans x 100..300 and the toggle is 30 wide, so its left edge is 300 - 30 = 270.
    EXPECT_EQ(combo->GetToggle()->GetRenderRealPTAbs(), NPVector2(270.0f, 350.0f));
    EXPECT_FALSE(combo->IsOpen());
    // An open list lies outside the combo's own 30 pixel high box. If it accepted clipping to its
    // parent, a tap on an entry at y 417 would miss it, since the combo ends at 380.
    EXPECT_FALSE(combo->GetDropList()->GetAcceptClip());
}

TEST_F(NPGUIComboBoxTest, TheListOpensBelowWhenItFitsExactlyAndAboveWhenNot) {
    TapToggle();
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_TRUE(combo->GetToggle()->GetPushed());
    EXPECT_FLOAT_EQ(ListTop(), 380.0f); // 350 + 30 + 100 = 480 fits
    EXPECT_EQ(desktop->GetFocusCtrl(), combo->GetDropList());
    // The list holds the focus at this point, so this tap both takes the focus away and hits the
    // toggle. The two together must leave the list closed, not close it and open it again.
    TapToggle();
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_FALSE(combo->GetToggle()->GetPushed());

    PlaceCombo(400.0f);
    TapToggle();
    ASSERT_TRUE(combo->IsOpen());
    // The list's bottom edge meets the combo's top edge: 400 - 100 = 300.
    EXPECT_FLOAT_EQ(ListTop(), 300.0f); // 400 + 30 + 100 > 480: above
}

TEST_F(NPGUIComboBoxTest, TappingAnEntryTakesItsTextAndClosesTheList) {
    TapToggle();
    // Taken after the opening tap, so that only a click raised by the closing would change the
    // count.
    const int clicks = host->toggleClicks;
    // The open list starts at 380 and entries are 25 high, so index 1 covers y 405..430 and 417 is
    // near its middle.
    Tap(150, 380 + 25 + 12); // the second entry
    EXPECT_EQ(combo->GetTextA(), "Entry 1");
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_FALSE(combo->GetToggle()->GetPushed());
    EXPECT_EQ(host->toggleClicks, clicks); // released silently

    // The entry already shown: nothing changes but the list still closes.
    combo->SetTextKey("KEPT");
    TapToggle();
    Tap(150, 380 + 25 + 12);
    EXPECT_EQ(combo->GetTextA(), "Entry 1");
    // The key was set by hand after the first choice, so finding it again shows that choosing the
    // same entry did not write the combo's text anew.
    EXPECT_EQ(combo->GetTextKey(), "KEPT");
    EXPECT_FALSE(combo->IsOpen());
}

TEST_F(NPGUIComboBoxTest, ATapOutsideClosesTheListWithoutAToggleClick) {
    TapToggle();
    const int clicks = host->toggleClicks;
    // The point is on the host but clear of both the combo and its list, so the only effect on
    // them is the loss of focus.
    Tap(500, 100);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_FALSE(combo->GetToggle()->GetPushed());
    EXPECT_EQ(host->toggleClicks, clicks);
}

TEST_F(NPGUIComboBoxTest, AnEntryWhoseOnlyLabelIsDerivedLeavesTheTextAlone) {
    NPGUIListBoxAdvItem* item = combo->GetDropList()->GetItem(0u);
    ASSERT_NE(item, nullptr);
    // Removing the template's own label leaves the toggle added below as the only child that
    // carries text.
    item->DelChildren();
    auto* toggle = new NPGUIToggle();
    toggle->SetText(L"Not a name");
    item->AddChild(toggle, true);
    combo->SetText(L"Before");
    // Selects directly, without a tap, so the test covers just the step that copies an entry's
    // text to the combo.
    combo->GetDropList()->SetSelectedItem(0, true);
    EXPECT_EQ(combo->GetText(), L"Before");
}

TEST_F(NPGUIComboBoxTest, TemplateNamesAndTheMaximumSurviveBothFormsAndCloning) {
    combo->GetDropList()->SetMaxDropItem(5);
    // The combo's round trips are compared by template names alone; the maximum is compared on a
    // bare drop list at the end of the test.
    const auto check = [](NPGUIComboBox& c) {
        EXPECT_EQ(c.GetDropListTemplateName(), "ComboList");
        EXPECT_EQ(c.GetToggleTemplateName(), "ComboToggle");
    };
    NPGUIComboBox fromBin;
    ASSERT_TRUE(LoadBin(&fromBin, SaveBin(combo)));
    check(fromBin);
    // Declared outside the call because the parsed element belongs to the document, which has to
    // live while the properties are read.
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIComboBox fromXml;
    fromXml.LoadXmlProperty(ParseTop(doc, SaveXml(combo)));
    check(fromXml);
    std::unique_ptr<NPGUIControl> copy(combo->Clone(nullptr));
    auto* cloned = NPDynamicCast<NPGUIComboBox>(copy.get());
    ASSERT_NE(cloned, nullptr);
    check(*cloned);
    // Its own two children, made from the templates; none copied from the source.
    EXPECT_EQ(cloned->GetChildren().size(), 2u);
    EXPECT_EQ(cloned->GetDropList()->GetItemTemplateName(), "ComboEntry");
    EXPECT_FALSE(cloned->IsOpen());

    NPGUIComboBoxDropList list;
    list.SetMaxDropItem(5);
    NPGUIComboBoxDropList listFromBin;
    ASSERT_TRUE(LoadBin(&listFromBin, SaveBin(&list)));
    EXPECT_EQ(listFromBin.GetMaxDropItem(), 5u);
    std::unique_ptr<TiXmlDocument> listDoc;
    NPGUIComboBoxDropList listFromXml;
    listFromXml.LoadXmlProperty(ParseTop(listDoc, SaveXml(&list)));
    EXPECT_EQ(listFromXml.GetMaxDropItem(), 5u);
}

} // namespace NPGUIComboBoxTestCases
