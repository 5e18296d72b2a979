/*
 * Checks that control names create the right classes and that the dialog registry is created and
 * removed as a single instance. Both rest on static state that outlives a test: a creator stays
 * under its name until another replaces it, so the first test registers everything before it
 * starts and again after overriding an entry. The second test expects no registry to exist when it
 * begins and leaves none behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIComboBoxDropList.h"
#include "NPGUIControlFactory.h"
#include "NPGUIDialogFactoryMgr.h"
#include "NPGUIEditBox.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIMultiEditBox.h"
#include "NPGUIPage.h"
#include "NPGUIRadioBox.h"
#include "NPGUIScrollPanel.h"

namespace NPGUIControlFactoryTestCases {

namespace {

struct Kind {
    const char* name;
    const NPRTTI* parent; // the type record's parent
};

} // namespace

// Each name creates its own class, whose type record has the parent its class derives from.
TEST(NPGUIControlFactoryTest, EveryNameMakesItsClass) {
    NPGUIControlFactory::RegisterAll();
    const Kind kinds[] = {
        {"NPGUIPanel", &NPGUIControl::sRTTI},
        {"NPGUIPage", &NPGUIPanel::sRTTI},
        {"NPGUIButton", &NPGUILabel::sRTTI},
        {"NPGUIRadioBox", &NPGUICheckBox::sRTTI},
        {"NPGUIEditBox", &NPGUILabel::sRTTI},
        {"NPGUIMultiEditBox", &NPGUIEditBox::sRTTI},
        {"NPGUIComboBoxDropList", &NPGUIListBoxCol::sRTTI},
        {"NPGUITabPage", &NPGUIPanel::sRTTI},
        {"NPGUIListBoxRow", &NPGUIListBoxBase::sRTTI},
        {"NPGUIScrollPanel", &NPGUIScrollable::sRTTI},
    };
    for (const Kind& kind : kinds) {
        NPGUIControl* control = NPGUIControl::NewControl(kind.name);
        ASSERT_NE(control, nullptr) << kind.name;
        EXPECT_STREQ(control->GetRTTI()->GetName(), kind.name);
        // Parents are compared by address, which works because each class has one static type
        // record.
        EXPECT_EQ(control->GetRTTI()->GetParent(), kind.parent) << kind.name;
        control->DeleteThis();
    }
    // A name without a creator, like a null name, gives a null pointer, so callers have to check
    // the result.
    EXPECT_EQ(NPGUIControl::NewControl("NPGUIWindow"), nullptr); // windows come from layout files
    EXPECT_EQ(NPGUIControl::NewControl("NPGUIScrollable"), nullptr);
    EXPECT_EQ(NPGUIControl::NewControl(nullptr), nullptr);

    // A later registration replaces an earlier one.
    NPGUIControl::AddControlFactory("NPGUIPage", &NPGUIButton::NewControl);
    NPGUIControl* replaced = NPGUIControl::NewControl("NPGUIPage");
    EXPECT_EQ(replaced->GetRTTI(), &NPGUIButton::sRTTI);
    replaced->DeleteThis();
    // Puts the page's own creator back; otherwise later tests in this process would get a button
    // for that name.
    NPGUIControlFactory::RegisterAll();
}

TEST(NPGUIControlFactoryTest, TheDialogRegistryLivesFromInitToShutDown) {
    EXPECT_EQ(NPGUIDialogFactoryMgr::sInstance, nullptr);
    NPGUIDialogFactoryMgr::Init();
    NPGUIDialogFactoryMgr* registry = NPGUIDialogFactoryMgr::sInstance;
    ASSERT_NE(registry, nullptr);
    // A second Init keeps the existing instance, so pointers to it stay valid.
    NPGUIDialogFactoryMgr::Init();
    EXPECT_EQ(NPGUIDialogFactoryMgr::sInstance, registry);
    EXPECT_TRUE(registry->GetFactories().empty());
    EXPECT_EQ(NPGUIDialogFactoryMgr::ShutDown(), 0);
    EXPECT_EQ(NPGUIDialogFactoryMgr::sInstance, nullptr);
    // Shutting down with no instance is allowed and returns the same 0.
    EXPECT_EQ(NPGUIDialogFactoryMgr::ShutDown(), 0);
}

} // namespace NPGUIControlFactoryTestCases
