/*
 * Checks that the six sets of key-frame data a control carries come through its binary and XML
 * layout forms unchanged. Sample fills the show and hide sets and leaves the other four empty. The
 * binary test compares the saved bytes with a hand-built string and then loads that string into a
 * second control; the XML test reads a literal document, writes it back and reads it again. The
 * last test sends the same data, plus one fire animation, through the control's complete property
 * forms.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NPBinaryStream.h"
#include "NPGUIActorRef.h"
#include "NPGUIAnimTestSupport.h"
#include "NPGUIControl.h"
#include "NPXmlHelper.h"

namespace NPGUIActorKeyDataTestCases {

using namespace npgui_test;
using spritetest::Bytes;

namespace {

// Empty key data in binary: both flags, then six empty lists.
Bytes& EmptyKeys(Bytes& b) {
    b.Bool(false).Bool(false);
    for (int i = 0; i < 6; ++i) {
        b.U32(0);
    }
    return b;
}

// Show: soft, frames 0 and 15, alpha 0 to 1. Hide: looping, one key at 3 with a colour and a
// scale, to show the lists' order.
void Sample(NPGUIControl& c) {
    // The loop argument is left at its default of false, so the binary form of this set begins
    // with true, false.
    c.SetAnimData(NPGUIControl::kShowAnim, AlphaKeys({0, 15}, {0.0f, 1.0f}, true));
    NPGUIActorKeyData hide;
    hide.mLoop = true;
    hide.mFrames = {3};
    hide.mColor = {NPColor(1.0f, 0.5f, 0.0f, 0.25f)};
    hide.mScale = {NPVector2(2.0f, 4.0f)};
    hide.mTrans = {NPGUIUnitVec2(0.5f, 10.0f, 0.0f, -4.0f)};
    c.SetAnimData(NPGUIControl::kHideAnim, hide);
}

} // namespace

// Each of the six: Soft, Loop, then Frame, Trans, Color, Scale, Alpha, Angle, each list a tagged
// count and its items.
TEST(NPGUIActorKeyDataTest, TheBinaryFormIsSixKeyDataInLayoutOrder) {
    NPGUIControl control;
    Sample(control);
    Bytes expected;
    expected.Bool(true).Bool(false);
    // After the frame count 2 and frames 0 and 15 come three zero counts for Trans, Color and
    // Scale, then the two alphas, then a zero count for Angle. A list without items still takes
    // its place, since position alone tells the lists apart.
    expected.U32(2).U32(0).U32(15).U32(0).U32(0).U32(0).U32(2).F32(0.0f).F32(1.0f).U32(0);
    expected.Bool(false).Bool(true);
    expected.U32(1).U32(3);
    expected.U32(1).F32(0.5f).F32(10.0f).F32(0.0f).F32(-4.0f);
    expected.U32(1).Color(1.0f, 0.5f, 0.0f, 0.25f);
    expected.U32(1).Vec2(2.0f, 4.0f);
    expected.U32(0).U32(0);
    // The four kinds Sample leaves unset are written too, as bare flags and counts. The sets carry
    // no kind tag, so a reader relies on all six being there in order.
    for (int i = 0; i < 4; ++i) {
        EmptyKeys(expected);
    }

    NPBinaryStream out(1024);
    ASSERT_TRUE(control.SaveBinAnimData(&out));
    // The length is passed explicitly because the data is full of zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), expected.s);

    NPGUIControl loaded;
    NPBinaryStream in(static_cast<uint32_t>(expected.s.size()), expected.s.data());
    EXPECT_TRUE(loaded.LoadBinAnimData(&in));
    // Loading has to use up exactly the bytes saving wrote; a remainder would shift whatever a
    // layout stores next.
    EXPECT_EQ(in.Remaining(), 0u);
    for (int k = 0; k < NPGUIControl::kAnimKindCount; ++k) {
        const auto kind = static_cast<NPGUIControl::AnimKind>(k);
        EXPECT_EQ(loaded.GetAnimData(kind), control.GetAnimData(kind)) << k;
    }
}

// The element is named by its key, the flags are attributes, each list a "Root" element of items.
TEST(NPGUIActorKeyDataTest, TheXmlFormIsReadFromItsKeyAndWrittenOnlyWithKeyFrames) {
    const std::string xml = R"(<C>
<HideAnimData Soft="TRUE" Loop="false">
  <FrameRoot><Frame>0</Frame><Frame>15</Frame></FrameRoot>
  <TransRoot><Trans xk="0.5" xb="10" yk="0" yb="-4"/><Trans xk="1" xb="0" yk="0.25" yb="2"/></TransRoot>
  <AlphaRoot><Alpha>1</Alpha><Alpha>0</Alpha></AlphaRoot>
  <AngleRoot><Angle x="0" y="0" z="0"/><Angle x="0" y="90" z="0"/></AngleRoot>
</HideAnimData>
<UserAnimData Loop="True"/>
</C>)";
    auto doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    ASSERT_NE(doc, nullptr);
    NPGUIControl control;
    const NPGUIActorKeyData shown = AlphaKeys({0, 1}, {0.5f, 1.0f});
    control.SetAnimData(NPGUIControl::kShowAnim, shown);
    control.LoadXmlAnimData(doc->FirstChildElement());

    EXPECT_EQ(control.GetAnimData(NPGUIControl::kShowAnim), shown); // absent: kept
    const NPGUIActorKeyData& hide = control.GetAnimData(NPGUIControl::kHideAnim);
    EXPECT_TRUE(hide.mSoft);
    EXPECT_FALSE(hide.mLoop);
    EXPECT_EQ(hide.mFrames, (std::vector<uint32_t>{0, 15}));
    // The four numbers are xk, xb, yk, yb in that order, so the first item's xk 0.5 and xb 10 land
    // before its yk 0 and yb -4.
    EXPECT_EQ(hide.mTrans, (std::vector<NPGUIUnitVec2>{NPGUIUnitVec2(0.5f, 10.0f, 0.0f, -4.0f),
                                                       NPGUIUnitVec2(1.0f, 0.0f, 0.25f, 2.0f)}));
    EXPECT_EQ(hide.mAlpha, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(hide.mAngle, (std::vector<NPVector3>{NPVector3(), NPVector3(0.0f, 90.0f, 0.0f)}));
    EXPECT_TRUE(hide.mColor.empty());
    // An element with no lists still sets its flags. This set has no key frames, though, so the
    // save below leaves it out.
    EXPECT_TRUE(control.GetAnimData(NPGUIControl::kUserAnim).mLoop);

    // Written back: only the data with key frames, in layout order; read again, the same.
    auto out = NPXmlHelper::NewDocument();
    TiXmlElement* element = NPXmlHelper::ExportValue(out.get(), "C");
    control.SaveXmlAnimData(element);
    std::string names;
    for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        names += std::string(e->Name()) + " ";
    }
    EXPECT_EQ(names, "ShowAnimData HideAnimData ");
    NPGUIControl again;
    again.LoadXmlAnimData(element);
    EXPECT_EQ(again.GetAnimData(NPGUIControl::kHideAnim), hide);
    EXPECT_EQ(again.GetAnimData(NPGUIControl::kShowAnim), shown);
}

// The control's own layout forms carry the animations in both encodings.
TEST(NPGUIActorKeyDataTest, AControlsPropertiesCarryItsAnimationsThroughBothForms) {
    NPGUIControl control;
    Sample(control);
    // No actor file is loaded in this test, so check compares just the list size, the actor number
    // and the trigger.
    control.AddFireAnim(new NPGUIActorRef(0xFFFFFFFFu, 3, ButtonClick, false));
    const auto check = [&control](const NPGUIControl& loaded) {
        for (int k = 0; k < NPGUIControl::kAnimKindCount; ++k) {
            const auto kind = static_cast<NPGUIControl::AnimKind>(k);
            EXPECT_EQ(loaded.GetAnimData(kind), control.GetAnimData(kind)) << k;
        }
        // Guards the index below. A failed ASSERT returns from this lambda alone, so the other
        // encoding is still tried.
        ASSERT_EQ(loaded.GetFireAnimList().size(), 1u);
        EXPECT_EQ(loaded.GetFireAnimList()[0]->GetActorID(), 3u);
        EXPECT_EQ(loaded.GetFireAnimList()[0]->GetFireEvent(), 0x1101u);
    };

    NPBinaryStream out(4096);
    control.SaveBinProperty(&out);
    // The write position gives the number of bytes saved, not the 4096 asked for, which is why
    // Remaining can come out as exactly 0.
    NPBinaryStream in(out.GetPosition(), out.GetData());
    NPGUIControl fromBin;
    EXPECT_TRUE(fromBin.LoadBinProperty(&in));
    EXPECT_EQ(in.Remaining(), 0u);
    check(fromBin);

    auto doc = NPXmlHelper::NewDocument();
    TiXmlElement* element = NPXmlHelper::ExportValue(doc.get(), "NPGUIControl");
    control.SaveXmlProperty(element);
    NPGUIControl fromXml;
    fromXml.LoadXmlProperty(element);
    check(fromXml);
}

} // namespace NPGUIActorKeyDataTestCases
