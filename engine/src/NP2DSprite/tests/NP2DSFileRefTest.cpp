/*
 * Checks how references between sprite asset files are stored and read back: in memory a reference
 * is a registry index, while binary streams and XML attributes hold the file's Guid. The fixture
 * fills the image, frame and actor registries with known Guids, so the tests can compare exact
 * bytes and attribute strings going out and exact indices coming in. 0xFFFFFFFF stands for no file
 * in both directions, and a Guid or index the registry doesn't hold ends up as that value. The
 * last test covers frame references, which pair a file with a frame id and may name the file by
 * path instead of by Guid.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NP2DSActorFileMgr.h"
#include "NP2DSFileRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPBinHelper.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"
#include "TestSupport.h"

namespace NP2DSFileRefTestCases {

namespace {

// Registries holding a few Guids, two of them shared by two image files.
class NP2DSFileRefTest : public ::testing::Test {
protected:
    // The tests rely on the order of the AddFile calls, because an index is the position of the
    // entry in its registry: image Guid 30 gets 0 and the two entries of Guid 31 get 1 and 2,
    // while frame Guids 7 and 9 get 0 and 1.
    void SetUp() override {
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        NP2DSImageFileMgr::sInstance->AddFile(30, "Module/", "a.npModule");
        NP2DSImageFileMgr::sInstance->AddFile(31, "Module/", "b.npModule");
        NP2DSImageFileMgr::sInstance->AddFile(31, "Module/", "c.npModule");
        NP2DSActorFileMgr::sInstance->AddFile(50, "Action/", "a.npAction");
        NP2DSFrameFileMgr::sInstance->AddFile(7, "Sprite/", "a.npSprite");
        NP2DSFrameFileMgr::sInstance->AddFile(9, "Sprite/", "b.npSprite");
    }
    void TearDown() override {
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
    }

    // Takes just the bytes written so far, up to the stream's position, so the unused rest of the
    // buffer doesn't enter the comparison.
    static std::vector<uint8_t> Bytes(const NPBinaryStream& s) {
        return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetPosition());
    }
};

} // namespace

TEST_F(NP2DSFileRefTest, BinaryReferenceIsTheTaggedGuidAndNoneIsAllOnes) {
    NPBinaryStream out(64);
    EXPECT_TRUE(NPBinHelper::ExportImage(&out, 0xFFFFFFFFu));
    EXPECT_TRUE(NPBinHelper::ExportImage(&out, 1));
    EXPECT_TRUE(NPBinHelper::ExportActor(&out, 0));
    EXPECT_TRUE(NPBinHelper::ExportFrame(&out, 99)); // outside the registry: none
    // Each reference takes five bytes, the tag 0x04 and the Guid with its low byte first: image
    // index 1 becomes 31 (0x1F) and actor index 0 becomes 50 (0x32).
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x1F, 0x00, 0x00, 0x00,
                                                0x04, 0x32, 0x00, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Guids 0xFFFFFFFF, 31 (two entries: the first wins), 50, and 12 (unknown).
    std::vector<uint8_t> in = {0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x1F, 0x00, 0x00, 0x00,
                               0x04, 0x32, 0x00, 0x00, 0x00, 0x04, 0x0C, 0x00, 0x00, 0x00};
    NPBinaryStream stream(static_cast<uint32_t>(in.size()), in.data());
    // 5 is none of the expected results, so an import that returned true without setting its
    // output would be noticed.
    uint32_t a = 5, b = 5, c = 5, d = 5;
    EXPECT_TRUE(NPBinHelper::ImportImage(&stream, a));
    EXPECT_TRUE(NPBinHelper::ImportImage(&stream, b));
    EXPECT_TRUE(NPBinHelper::ImportActor(&stream, c));
    EXPECT_TRUE(NPBinHelper::ImportImage(&stream, d));
    EXPECT_EQ(a, 0xFFFFFFFFu);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(d, 0xFFFFFFFFu);
    EXPECT_FALSE(NPBinHelper::ImportImage(&stream, d)); // the stream is used up: left as it was
}

TEST_F(NP2DSFileRefTest, XmlReferenceIsAnUnsignedAttributeAndAbsenceLeavesTheId) {
    auto doc = NPXmlHelper::NewDocument();
    TiXmlElement* e = NPXmlHelper::ExportValue(doc.get(), "Ref");
    NPXmlHelper::ExportImage(e, "None", 0xFFFFFFFFu);
    NPXmlHelper::ExportFrame(e, "Resfile", 1);
    // The missing reference is written as an unsigned decimal, not as -1, and frame index 1 as its
    // Guid, 9.
    EXPECT_STREQ(e->Attribute("None"), "4294967295");
    EXPECT_STREQ(e->Attribute("Resfile"), "9");

    // The id is set to something other than the expected result before each of these two imports,
    // so a pass proves that it was written.
    uint32_t id = 1;
    EXPECT_TRUE(NPXmlHelper::ImportImage(e, "None", id));
    EXPECT_EQ(id, 0xFFFFFFFFu);
    id = 0;
    EXPECT_TRUE(NPXmlHelper::ImportFrame(e, "Resfile", id));
    EXPECT_EQ(id, 1u);
    EXPECT_FALSE(NPXmlHelper::ImportFrame(e, "Absent", id));
    EXPECT_EQ(id, 1u);
    e->SetAttribute("Unknown", "12");
    // An attribute that is present but names an unregistered Guid differs from an absent one: the
    // import succeeds and overwrites the id with none.
    EXPECT_TRUE(NPXmlHelper::ImportActor(e, "Unknown", id));
    EXPECT_EQ(id, 0xFFFFFFFFu);
}

TEST_F(NP2DSFileRefTest, FrameReferenceByPathLoadsTheFileAndByGuidDoesNot) {
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("Sprite/a.npSprite", "<ImageFile/><FrameList/>");
    sandbox.Bundle().Write("Sprite/b.npSprite", "<ImageFile/><FrameList/>");
    const std::string xml =
        "<R Resfile=\"9\" Frameid=\"4\"/><R Path=\"Sprite/\" File=\"a.npSprite\" ID=\"2\"/>"
        "<R Path=\"Sprite/\" File=\"b.npSprite\" ID=\"3\" Resfile=\"4294967295\"/>";
    auto doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    TiXmlElement* byGuid = doc->FirstChildElement("R");
    TiXmlElement* byPath = byGuid->NextSiblingElement("R");
    TiXmlElement* both = byPath->NextSiblingElement("R");
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;

    uint32_t file = 0, frame = 0;
    NPXmlHelper::ImportFrameRef(byGuid, file, frame);
    EXPECT_EQ(file, 1u);
    EXPECT_EQ(frame, 4u);
    // Resolving a Guid needs just the registry entry, so frame file 1 is still unloaded here; the
    // path form below does load file 0.
    EXPECT_EQ(frames->GetLoadedFile(1), nullptr);

    NPXmlHelper::ImportFrameRef(byPath, file, frame);
    EXPECT_EQ(file, 0u);
    EXPECT_EQ(frame, 2u);
    EXPECT_NE(frames->GetLoadedFile(0), nullptr);

    NPXmlHelper::ImportFrameRef(both, file, frame);
    EXPECT_EQ(file, 0xFFFFFFFFu); // "Resfile" is read last and wins
    EXPECT_EQ(frame, 3u);

    auto out = NPXmlHelper::NewDocument();
    TiXmlElement* e = NPXmlHelper::ExportValue(out.get(), "R");
    NPXmlHelper::ExportFrameRef(e, 1, 4);
    EXPECT_STREQ(e->Attribute("Resfile"), "9");
    EXPECT_STREQ(e->Attribute("Frameid"), "4");
    EXPECT_EQ(e->Attribute("Path"), nullptr);

    NPBinaryStream bin(32);
    EXPECT_TRUE(NPBinHelper::ExportFrameRef(&bin, 1, 4));
    // The file index is turned into Guid 9, but the frame id 4 goes out unchanged, each behind its
    // own tag.
    EXPECT_EQ(Bytes(bin), (std::vector<uint8_t>{0x04, 0x09, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x00, 0x00}));
}

} // namespace NP2DSFileRefTestCases
