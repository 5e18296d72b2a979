// Condition pictures' properties: the index and the entries in both layout forms, appended on
// every load, skipped when a template is linked, and copied by cloning.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NPGUILayoutTestSupport.h"
#include "NPGUIPictureCondition.h"

namespace NPGUIPictureConditionTestCases {

namespace {

constexpr const char* kXml = R"(<NPGUIPictureCondition Name="Rank">
  <Index>1</Index>
  <RenderDataList>
    <RenderData><Frame Resfile="4294967295" Frameid="3"/><Color A="0.5" R="1" G="0" B="0"/></RenderData>
    <Anything><Frame Resfile="4294967295" Frameid="4"/></Anything>
  </RenderDataList>
</NPGUIPictureCondition>)";

} // namespace

TEST(NPGUIPictureConditionTest, XmlEntriesAppendInDocumentOrderWithWhiteForAMissingColour) {
    npgui_test::RegisterControls();
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIPictureCondition picture;
    picture.LoadXmlProperty(npgui_test::ParseTop(doc, kXml));
    picture.LoadXmlProperty(npgui_test::ParseTop(doc, kXml));
    EXPECT_EQ(picture.GetIndex(), 1u);
    ASSERT_EQ(picture.GetRenderDataList().size(), 4u) << "a second load appends";
    EXPECT_EQ(picture.GetRenderDataList()[0].GetFrameRef().GetFrameID(), 3u);
    EXPECT_EQ(picture.GetRenderDataList()[0].GetColor(), NPColor(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(picture.GetRenderDataList()[1].GetFrameRef().GetFrameID(), 4u);
    EXPECT_EQ(picture.GetRenderDataList()[1].GetColor(), NPColor::White);

    // An empty list is still written.
    NPGUIPictureCondition empty;
    EXPECT_NE(npgui_test::SaveXml(&empty).find("<RenderDataList/>"), std::string::npos);

    // Linked to a template: neither the index nor the entries of its own are read.
    NPGUIPictureCondition::sDelTemplateList();
    NPGUIPictureCondition model;
    model.SetName("Model");
    ASSERT_NE(model.AddTemplate(), nullptr);
    const std::string linkedXml = R"(<NPGUIPictureCondition TemplateLink="True" TemplateLinkCtrl="Model">
  <Index>0</Index><RenderDataList><RenderData/></RenderDataList></NPGUIPictureCondition>)";
    NPGUIPictureCondition linked;
    linked.LoadXmlProperty(npgui_test::ParseTop(doc, linkedXml));
    EXPECT_EQ(linked.GetIndex(), NPGUIPictureCondition::kNoIndex);
    EXPECT_TRUE(linked.GetRenderDataList().empty());
    NPGUIPictureCondition::sDelTemplateList();
}

TEST(NPGUIPictureConditionTest, BinaryFormIsIndexCountThenFrameAndColourPerEntry) {
    npgui_test::RegisterControls();
    NPGUIPictureCondition picture;
    picture.SetIndex(2);
    picture.AddRenderData(NPGUIPictureCondition::RenderData(NPGUIFrameRef(0xFFFFFFFFu, 9), NPColor::White));
    // Index, count, then the frame reference (file, frame) and the colour (A, R, G, B).
    const std::string own =
        npgui_test::Bytes().U32(2).U32(1).U32(0xFFFFFFFFu).U32(9).F(1.0f).F(1.0f).F(1.0f).F(1.0f).AsString();
    const std::string bytes = npgui_test::SaveBin(&picture);
    ASSERT_GT(bytes.size(), own.size() + 5);
    EXPECT_EQ(bytes.substr(bytes.size() - own.size() - 5, own.size()), own); // before the child count

    NPGUIPictureCondition twin;
    ASSERT_TRUE(npgui_test::LoadBin(&twin, bytes));
    EXPECT_EQ(twin.GetIndex(), 2u);
    ASSERT_EQ(twin.GetRenderDataList().size(), 1u);
    EXPECT_EQ(twin.GetRenderDataList()[0], picture.GetRenderDataList()[0]);

    // A forged count runs into the end of the stream: the load fails instead of reading on.
    std::string forged = bytes.substr(0, bytes.size() - own.size() - 5) +
                         npgui_test::Bytes().U32(0).U32(0x7FFFFFFFu).AsString();
    NPGUIPictureCondition victim;
    EXPECT_FALSE(npgui_test::LoadBin(&victim, forged));
    EXPECT_TRUE(victim.GetRenderDataList().empty());

    std::unique_ptr<NPGUIControl> copy(picture.Clone(nullptr));
    auto* clone = NPDynamicCast<NPGUIPictureCondition>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetIndex(), 2u);
    EXPECT_EQ(clone->GetRenderDataList(), picture.GetRenderDataList());
}

} // namespace NPGUIPictureConditionTestCases
