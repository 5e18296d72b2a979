/*
 * Checks how 2D scene files are read from XML and from the binary form, how they are written back,
 * and how the registry hands them out. Most tests write a scene to disk through LoadScene, which
 * registers the path and fetches the parsed file, then walk its layers and children with typed
 * casts. The binary tests build their input field by field with SceneBytes, which serves both as
 * the file to read and as the bytes a save must reproduce. Round trips close the loop: a saved XML
 * scene is loaded again, and a saved binary scene is compared byte for byte. The truncation test
 * bypasses the registry and feeds streams directly to ReadBin.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLogicRef.h"
#include "NP2DSSceneFile.h"
#include "NP2DSSceneFixture.h"
#include "NP2DSSceneLayer.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"

namespace NP2DSSceneFileTestCases {

namespace {

using spritetest::Bytes;

// Each child covers one reading rule. "panel" has both X/Y and WorldTrans, "bare" names a Resfile
// the registry does not know, "runner" has a parameter list with an oddly named second entry,
// GameWidget is a class the reader does not create, and "gate" is positioned by X and Y alone. The
// last layer uses the element name Layer. The tests below rely on this order of children and on
// these values.
const char* kSceneXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<SceneLayerList>
  <SceneLayer Name="ground" Type="2" CellR="4" CellC="8" CellW="64" CellH="32">
    <NP2DSFrameRef Row="1" Col="2" Name="panel" X="5" Y="6" Resfile="2001" Frameid="7">
      <WorldTrans>30,40,0</WorldTrans>
      <WorldAngle>90</WorldAngle>
      <BlendColor A="0.5" R="1" G="0" B="0"/>
    </NP2DSFrameRef>
    <NP2DSFrameRef Name="bare" X="5" Y="6" Resfile="999" Frameid="1"/>
    <NP2DSActorRef Row="3" Col="0" Name="runner" Resfile="3001" Actorid="0">
      <WorldScale>2,3,1</WorldScale>
      <SceneParamList><SceneParam Name="speed" Text="fast"/><Other Name="mood" Text="calm"/></SceneParamList>
    </NP2DSActorRef>
    <GameWidget Row="9" Col="9" Name="skip"/>
    <NP2DSLogicRef Row="2" Col="5" Name="gate" Logic="4" X="64" Y="32"/>
  </SceneLayer>
  <SceneLayer Name="sky"/>
  <Layer Name="any" X="100" Y="-20" CellW="16"/>
</SceneLayerList>
)";

// Write, Read, Scenes() and the IDs mFrameFile and mActorFile come from the base fixture; the
// helpers here only load a scene and pick out a typed child.
class SceneFileTest : public scenetest::SceneFiles {
protected:
    // The ".bin" suffix goes on the written file only; the path is registered without it, because
    // the registry finds the binary file itself when mBinaryLoad is on. The flag must be set
    // before the file is fetched, and it keeps its value after the call, so later registry loads
    // in the same test use the same form. Returns null when the scene cannot be parsed.
    NP2DSSceneFile* LoadScene(const std::string& relative, const std::string& content, bool binary = false) {
        Write(relative + (binary ? ".bin" : ""), content);
        NPConfig::mBinaryLoad = binary;
        const uint32_t id = Scenes().AddScene("", relative);
        return Scenes().GetFile(id);
    }

    // A child of another class gives null, so a non-null check on the result also verifies which
    // class the reader created at that index.
    template <class T> static T* Child(NP2DSSceneLayer* layer, uint32_t index) {
        return NPDynamicCast<T>(layer->GetChild(index));
    }
};

TEST_F(SceneFileTest, XmlReadsLayersChildrenAndTheirDefaults) {
    NP2DSSceneFile* file = LoadScene("Scene/Test.npScene", kSceneXml);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetLayerCount(), 3u);
    EXPECT_TRUE(file->GetIDList().empty());

    NP2DSSceneLayer* ground = file->GetLayer(0);
    EXPECT_EQ(ground->GetName(), "ground");
    EXPECT_EQ(ground->GetType(), 2);
    EXPECT_EQ(ground->GetCellR(), 4);
    EXPECT_EQ(ground->GetCellC(), 8);
    EXPECT_EQ(ground->GetCellW(), 64);
    EXPECT_EQ(ground->GetCellH(), 32);
    EXPECT_EQ(ground->GetWorldTrans(), NPVector3(0, 0, 0));
    // Five child elements minus GameWidget leave four. The skipped one takes no index, so "gate",
    // the fifth element, is found at index 3.
    ASSERT_EQ(ground->GetChildCount(), 4u) << "the unknown child class is skipped";

    auto* panel = Child<NP2DSFrameRef>(ground, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), ground);
    EXPECT_EQ(panel->GetAssetFile(), file);
    EXPECT_EQ(panel->GetName(), "panel");
    EXPECT_EQ(panel->GetGridRow(), 1);
    EXPECT_EQ(panel->GetGridCol(), 2);
    EXPECT_EQ(panel->GetWorldTrans(), NPVector3(30, 40, 0)) << "WorldTrans replaces X and Y";
    EXPECT_EQ(panel->GetWorldAngle(), 90.0f);
    // The XML gives alpha as its own attribute, A="0.5", while the NPColor constructor takes it
    // last.
    EXPECT_EQ(panel->GetBColor(), NPColor(1, 0, 0, 0.5f));
    EXPECT_EQ(panel->GetWorldScale(), NPVector3(1, 1, 1));
    // Resfile="2001" is a Guid, not a file ID: the reader looks it up in the registry and stores
    // the ID found there.
    EXPECT_EQ(panel->GetFrameFileID(), mFrameFile);
    EXPECT_EQ(panel->GetFrameID(), 7u);
    EXPECT_TRUE(panel->IsWorldDirty());

    auto* bare = Child<NP2DSFrameRef>(ground, 1);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetGridRow(), NP2DSTransRef::kNoCell);
    EXPECT_EQ(bare->GetGridCol(), NP2DSTransRef::kNoCell);
    EXPECT_EQ(bare->GetWorldTrans(), NPVector3(5, 6, 0));
    EXPECT_EQ(bare->GetBColor(), NPColor::White);
    EXPECT_EQ(bare->GetWorldScale(), NPVector3(1, 1, 1));
    EXPECT_EQ(bare->GetOLInfo(), NP2DSOLInfo());
    EXPECT_EQ(bare->GetFrameFileID(), NP2DSFrameRef::kNone) << "a Guid the registry lacks is none";
    EXPECT_TRUE(bare->GetSceneParams().empty());

    auto* runner = Child<NP2DSActorRef>(ground, 2);
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetActorFileID(), mActorFile);
    EXPECT_EQ(runner->GetActorID(), 0u);
    EXPECT_FALSE(runner->mPlaying) << "players from a scene start stopped";
    EXPECT_EQ(runner->GetWorldScale(), NPVector3(2, 3, 1));
    // The second entry is an element called Other, yet it counts: entries of the list are taken
    // whatever their element name.
    ASSERT_EQ(runner->GetSceneParams().size(), 2u);
    EXPECT_EQ(runner->GetSceneParams()[0].mName, "speed");
    EXPECT_EQ(runner->GetSceneParams()[0].mText, "fast");
    EXPECT_EQ(runner->GetSceneParams()[1].mName, "mood");

    auto* gate = Child<NP2DSLogicRef>(ground, 3);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetLogic(), 4u);
    // A logic node has no WorldTrans child here, so its position comes from the X and Y
    // attributes, with z left at 0.
    EXPECT_EQ(gate->GetWorldTrans(), NPVector3(64, 32, 0));
    EXPECT_EQ(gate->GetGridRow(), 2);
    EXPECT_EQ(gate->GetName(), "gate");

    // Layers missing their attributes: no translation, zero cells; any element name is a layer.
    NP2DSSceneLayer* sky = file->GetLayer(1);
    EXPECT_EQ(sky->GetWorldTrans(), NPVector3(0, 0, 0));
    EXPECT_EQ(sky->GetCellW(), 0);
    EXPECT_EQ(sky->GetChildCount(), 0u);
    EXPECT_EQ(file->GetLayer(2)->GetWorldTrans(), NPVector3(100, -20, 0));
    EXPECT_EQ(file->GetLayer(2)->GetCellW(), 16);
}

// The older form names the frame file by Path and File with FrameID; the newer one uses Resfile
// and Frameid, which differs from the old name only in letter case. Child 0 has just the old form
// and resolves through it. Child 1 has both: its Resfile matches no registered file, but the
// reader does not fall back to the path, so the file is kNone and the frame is 5, not 3. Children
// 2 and 3 show the defaults without attributes.
TEST_F(SceneFileTest, XmlLegacyPathBeatenByResfile) {
    const char* xml = R"(<SceneLayerList><SceneLayer>
        <NP2DSFrameRef Path="Sprite/" File="Missing.npSprite" FrameID="3"/>
        <NP2DSFrameRef Path="Sprite/" File="Missing.npSprite" FrameID="3" Resfile="4294967295" Frameid="5"/>
        <NP2DSFrameRef/>
        <NP2DSLogicRef/>
    </SceneLayer></SceneLayerList>)";
    NP2DSSceneFile* file = LoadScene("Scene/Legacy.npScene", xml);
    ASSERT_NE(file, nullptr);
    NP2DSSceneLayer* layer = file->GetLayer(0);
    ASSERT_EQ(layer->GetChildCount(), 4u);
    EXPECT_EQ(Child<NP2DSFrameRef>(layer, 0)->GetFrameFileID(), mFrameFile);
    EXPECT_EQ(Child<NP2DSFrameRef>(layer, 0)->GetFrameID(), 3u);
    EXPECT_EQ(Child<NP2DSFrameRef>(layer, 1)->GetFrameFileID(), NP2DSFrameRef::kNone);
    EXPECT_EQ(Child<NP2DSFrameRef>(layer, 1)->GetFrameID(), 5u);
    EXPECT_EQ(Child<NP2DSFrameRef>(layer, 2)->GetFrameFileID(), NP2DSFrameRef::kNone);
    EXPECT_EQ(Child<NP2DSFrameRef>(layer, 2)->GetFrameID(), NP2DSFrameRef::kNone);
    EXPECT_EQ(Child<NP2DSLogicRef>(layer, 3)->GetLogic(), 0u);
    EXPECT_EQ(Child<NP2DSLogicRef>(layer, 3)->GetWorldTrans(), NPVector3(0, 0, 0));
}

// A well-formed document without SceneLayerList is a valid scene with no layers, whereas unclosed
// elements or an absent file give a null scene. Callers can therefore tell an empty scene from a
// failed load.
TEST_F(SceneFileTest, XmlMissingRootIsEmptyButBrokenXmlFails) {
    NP2DSSceneFile* empty = LoadScene("Scene/Empty.npScene", "<Other/>");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetLayerCount(), 0u);
    EXPECT_EQ(LoadScene("Scene/Broken.npScene", "<SceneLayerList><SceneLayer>"), nullptr);
    EXPECT_EQ(Scenes().GetFile(Scenes().AddScene("Scene/", "Absent.npScene")), nullptr);
}

TEST_F(SceneFileTest, SaveXmlWritesNewStyleReferencesAndParamsOnlyWhenPresent) {
    NP2DSSceneFile* file = LoadScene("Scene/Test.npScene", kSceneXml);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->SaveXml("Scene/Copy.npScene"));
    const std::string text = Read("Scene/Copy.npScene");
    // The elements fetched below belong to the document, so doc has to stay alive until the last
    // attribute check.
    auto doc = NPXmlHelper::ParseDocument(text.data(), text.size());
    ASSERT_TRUE(doc);
    ASSERT_NE(doc->FirstChild()->ToDeclaration(), nullptr);
    TiXmlElement* layer = doc->FirstChildElement("SceneLayerList")->FirstChildElement("SceneLayer");
    ASSERT_NE(layer, nullptr);
    for (const char* key : {"Name", "Type", "CellR", "CellC", "CellW", "CellH", "X", "Y"}) {
        EXPECT_NE(layer->Attribute(key), nullptr) << key;
    }
    TiXmlElement* panel = layer->FirstChildElement("NP2DSFrameRef");
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->Attribute("Resfile"), "2001");
    EXPECT_STREQ(panel->Attribute("Frameid"), "7");
    EXPECT_STREQ(panel->Attribute("Row"), "1");
    // Attribute names are case sensitive, so "FrameID" must be absent although "Frameid" was just
    // found. X and Y go too, because a frame node's position is saved in its WorldTrans child.
    for (const char* legacy : {"Path", "File", "FrameID", "X", "Y"}) {
        EXPECT_EQ(panel->Attribute(legacy), nullptr) << legacy;
    }
    for (const char* value : {"WorldAngle", "WorldFlips", "WorldScale", "WorldTrans", "BlendColor", "Filter",
                              "TexEnv", "OLInfo"}) {
        EXPECT_NE(panel->FirstChildElement(value), nullptr) << value;
    }
    // The panel has no parameters, so no empty list is written; the runner's list below must be
    // there.
    EXPECT_EQ(panel->FirstChildElement("SceneParamList"), nullptr);
    TiXmlElement* runner = layer->FirstChildElement("NP2DSActorRef");
    ASSERT_NE(runner, nullptr);
    EXPECT_STREQ(runner->Attribute("Resfile"), "3001");
    EXPECT_STREQ(runner->Attribute("Actorid"), "0");
    ASSERT_NE(runner->FirstChildElement("SceneParamList"), nullptr);
    TiXmlElement* gate = layer->FirstChildElement("NP2DSLogicRef");
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->Attribute("Logic"), "4");
    // Logic nodes are the exception to the WorldTrans rule: their position stays in attributes,
    // and the reload below gets (64, 32, 0) back.
    EXPECT_EQ(gate->FirstChildElement("WorldTrans"), nullptr);

    // What was written reads back as the same scene.
    NP2DSSceneFile* copy = Scenes().GetFile(Scenes().AddScene("Scene/", "Copy.npScene"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetLayerCount(), 3u);
    NP2DSSceneLayer* ground = copy->GetLayer(0);
    ASSERT_EQ(ground->GetChildCount(), 4u);
    auto* panelCopy = Child<NP2DSFrameRef>(ground, 0);
    EXPECT_EQ(panelCopy->GetWorldTrans(), NPVector3(30, 40, 0));
    EXPECT_EQ(panelCopy->GetBColor(), NPColor(1, 0, 0, 0.5f));
    EXPECT_EQ(panelCopy->GetFrameID(), 7u);
    EXPECT_EQ(Child<NP2DSActorRef>(ground, 2)->GetSceneParams().size(), 2u);
    EXPECT_EQ(Child<NP2DSLogicRef>(ground, 3)->GetWorldTrans(), NPVector3(64, 32, 0));
}

// The default placement block: angle 0, flips 0, scale 1, translation (x, y, 0), white, codes 0,
// outline off with width 1 and black.
Bytes& Placement(Bytes& b, float x, float y) {
    b.F32(0).U8(0).Vec3(1, 1, 1).Vec3(x, y, 0).Color(1, 1, 1, 1).U32(0).U32(0);
    // Handing back the same buffer lets callers chain the fields that follow the block, starting
    // with the parameter count.
    return b.Bool(false).U8(1).Color(0, 0, 0, 1);
}

// One layer "L" (type 3, cells 4 x 5 of 64 x 32, at (10, 20, 0)) holding a frame node, a logic
// node with a parameter, an actor player without a file and, when withForeign is set, a child of
// another class in between (header only).
std::string SceneBytes(bool withForeign) {
    Bytes b;
    b.U32(1).Str("L").U8(3).U16(4).U16(5).U16(64).U16(32).Vec3(10, 20, 0);
    // The count includes the foreign child, since the reader must consume its header even though
    // it creates no node for it.
    b.U32(withForeign ? 4 : 3);
    b.Str("NP2DSFrameRef").I32(1).I32(2).Str("panel");
    // After the placement block come the parameter count (0), the Guid of the frame file (2001)
    // and the frame number (7).
    Placement(b, 5, 6).U32(0).U32(2001).U32(7);
    b.Str("NP2DSLogicRef").I32(65535).I32(65535).Str("gate");
    b.U32(1).Str("k").Str("v").U32(4).Vec3(64, 32, 1); // no placement block before the parameters
    if (withForeign) {
        b.Str("GameWidget").I32(9).I32(9).Str("skip");
    }
    b.Str("NP2DSActorRef").I32(3).I32(0).Str("runner");
    // 0xFFFFFFFF stands for "no file" in the Guid field, which is how the player loads with the
    // file ID kNone.
    Placement(b, 0, 0).U32(0).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu);
    return b.s;
}

TEST_F(SceneFileTest, BinaryFormMatchesTheHandBuiltBytes) {
    NP2DSSceneFile* file = LoadScene("Scene/Hand.npScene", SceneBytes(true), true);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetLayerCount(), 1u);
    NP2DSSceneLayer* layer = file->GetLayer(0);
    EXPECT_EQ(layer->GetName(), "L");
    EXPECT_EQ(layer->GetType(), 3);
    EXPECT_EQ(layer->GetCellR(), 4);
    EXPECT_EQ(layer->GetCellC(), 5);
    EXPECT_EQ(layer->GetCellW(), 64);
    EXPECT_EQ(layer->GetCellH(), 32);
    EXPECT_EQ(layer->GetWorldTrans(), NPVector3(10, 20, 0));
    // Four children are announced in the data and three are kept.
    ASSERT_EQ(layer->GetChildCount(), 3u);
    auto* panel = Child<NP2DSFrameRef>(layer, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWorldTrans(), NPVector3(5, 6, 0));
    EXPECT_EQ(panel->GetFrameFileID(), mFrameFile);
    EXPECT_EQ(panel->GetFrameID(), 7u);
    EXPECT_EQ(panel->GetGridRow(), 1);
    auto* gate = Child<NP2DSLogicRef>(layer, 1);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetLogic(), 4u);
    // The binary form stores all three coordinates, so z = 1 survives here, unlike in XML where
    // only X and Y are given.
    EXPECT_EQ(gate->GetWorldTrans(), NPVector3(64, 32, 1));
    ASSERT_EQ(gate->GetSceneParams().size(), 1u);
    EXPECT_EQ(gate->GetSceneParams()[0].mText, "v");
    auto* runner = Child<NP2DSActorRef>(layer, 2);
    ASSERT_NE(runner, nullptr) << "the foreign child's header was read in step";
    EXPECT_EQ(runner->GetName(), "runner");
    EXPECT_EQ(runner->GetActorFileID(), NP2DSFrameRef::kNone);

    ASSERT_TRUE(file->SaveBin("Scene/Out.npScene.bin"));
    // The foreign child was dropped on load, so the save matches the data built without it, with a
    // child count of 3. As the comparison is byte for byte, changing the order or width of a field
    // in the writer fails here even if the reader changes along with it.
    EXPECT_EQ(Read("Scene/Out.npScene.bin"), SceneBytes(false));
}

TEST_F(SceneFileTest, BinaryCutShortAnywhereFailsCleanly) {
    testsupport::LogCapture log;
    const std::string bytes = SceneBytes(true);
    // Tries each length from 0 up to one byte less than the whole, so cuts fall inside numbers,
    // strings and the foreign child's header as well as between fields.
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::string cut = bytes.substr(0, size);
        // A new file for each cut keeps layers read before one failure from influencing the next
        // attempt.
        NP2DSSceneFile file(0, "cut");
        NPBinaryStream stream(static_cast<uint32_t>(cut.size()), cut.empty() ? nullptr : &cut[0]);
        EXPECT_FALSE(file.ReadBin(&stream, "cut")) << size;
    }
    // Counts no data could back are refused before anything is allocated for them.
    for (const std::string& forged :
         {Bytes().U32(0x7FFFFFFF).s,
          Bytes().U32(1).Str("L").U8(0).U16(0).U16(0).U16(0).U16(0).Vec3(0, 0, 0).U32(0x40000000).s}) {
        // Elements of an initializer list are const, and the stream is given a pointer to mutable
        // bytes, hence the copy. The first input claims 0x7FFFFFFF layers and then ends; the
        // second has one complete layer header that claims 0x40000000 children with nothing behind
        // it.
        std::string copy = forged;
        NP2DSSceneFile file(0, "forged");
        NPBinaryStream stream(static_cast<uint32_t>(copy.size()), &copy[0]);
        EXPECT_FALSE(file.ReadBin(&stream, "forged"));
    }
}

// This test writes neither scene: registering a path yields an ID and a Guid without the file
// being loaded successfully. Adding the same path again returns the first ID instead of a second
// entry.
TEST_F(SceneFileTest, RegistryMakesSceneFilesAndRegistersEachPathOnce) {
    const uint32_t a = Scenes().AddScene("Scene/", "A.npScene");
    const uint32_t b = Scenes().AddScene("Scene/", "B.npScene");
    EXPECT_NE(a, b);
    EXPECT_EQ(Scenes().AddScene("Scene/", "A.npScene"), a);
    EXPECT_NE(Scenes().GetGuid(a), Scenes().GetGuid(b));
    EXPECT_NE(Scenes().GetGuid(a), NP2DSAssetFileMgr::kNone);
    // NewFile returns the base type, so the cast is what proves that this registry creates scene
    // files.
    std::unique_ptr<NP2DSAssetFile> made = Scenes().NewFile(7, "key");
    EXPECT_NE(NPDynamicCast<NP2DSSceneFile>(made.get()), nullptr);
}

} // namespace

} // namespace NP2DSSceneFileTestCases
