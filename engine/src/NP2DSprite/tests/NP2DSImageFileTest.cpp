/*
 * Checks image files: their XML and binary forms, the texture list and how an image gets its
 * texture from it, cloning, and the refusal of malformed bytes. Tests write a file to disk, and
 * Load registers it and reads it in the chosen form. Texture entries are slots in a table shared
 * between files, so the tests compare slot ids, look up names through Textures(), and read
 * TextureRequests() to see which textures a load or Restore asked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "NP2DSImage.h"
#include "NP2DSImageFile.h"
#include "NP2DSSpriteFixture.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"

namespace NP2DSImageFileTestCases {

namespace {

using spritetest::Bytes;
using spritetest::TextureRequests;

// One texture "Texture/UI/Btn", one image: id 3, "ok", at (1, 2), 40 x 20, opaque.
const char* kSmallXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<SCTexList SCTexAuto="True" SCTexAsyn="False" SCTexManaged="True" SCTexIndex="0">
    <SCTex Path="Texture/UI/" File="Btn.png"/>
</SCTexList>
<ImageList>
    <Image ID="3" Name="ok" SrcX="1" SrcY="2" SrcW="40" SrcH="20" Alphablend="False">
        <Rect LT="5" TP="6" RT="7" BM="8"/>
    </Image>
</ImageList>
)";

// The binary twin of kSmallXml, spelled out from the format: three flags, the texture index, the
// texture list naming the ".pzd" container, the image list. The Rect is not part of it.
std::string SmallBinary() {
    // The length 72 is passed because the literal contains zero bytes, at which a plain conversion
    // from a C string would stop. The pieces must stay separate too: written directly after \x00,
    // the B of Btn.pzd would be taken as another hex digit of the escape. Numbers and flags carry
    // a leading byte with their width; string lengths do not.
    return std::string("\x01\x01"             // SCTexAuto true
                       "\x01\x00"             // SCTexAsyn false
                       "\x01\x01"             // SCTexManaged true
                       "\x04\x00\x00\x00\x00" // SCTexIndex 0
                       "\x04\x01\x00\x00\x00" // one texture
                       "\x0B\x00\x00\x00"     // path, 11 bytes
                       "Texture/UI/"          //
                       "\x07\x00\x00\x00"     // file name, 7 bytes
                       "Btn.pzd"              //
                       "\x04\x01\x00\x00\x00" // one image
                       "\x04\x03\x00\x00\x00" // id 3
                       "\x02\x00\x00\x00"     // name, 2 bytes
                       "ok"                   //
                       "\x02\x01\x00"         // SrcX 1
                       "\x02\x02\x00"         // SrcY 2
                       "\x02\x28\x00"         // SrcW 40
                       "\x02\x14\x00"         // SrcH 20
                       "\x01\x00",            // Alphablend false
                       72);
}

class ImageFileTest : public spritetest::SpriteFiles {
protected:
    // Registers and loads the image file at relative path (XML, or the ".bin" twin when binary).
    NP2DSImageFile* Load(const std::string& relative, bool binary = false) {
        // The setting outlives the call, so it is assigned each time, before GetFile reads the
        // file.
        NPConfig::mBinaryLoad = binary;
        // The folder keeps its slash: "Sprite/Small.npModule" splits into "Sprite/" and
        // "Small.npModule". Without a slash, npos + 1 wraps to 0, which gives an empty folder and
        // the whole text as the name.
        const size_t slash = relative.rfind('/');
        const uint32_t id = Images().AddFile(100 + Images().GetFileCount(), relative.substr(0, slash + 1),
                                             relative.substr(slash + 1));
        return Images().GetFile(id);
    }
};

TEST_F(ImageFileTest, BinaryFormMatchesTheHandBuiltBytes) {
    ASSERT_EQ(SmallBinary().size(), 72u);
    Write("Sprite/Small.npModule", kSmallXml);
    NP2DSImageFile* file = Load("Sprite/Small.npModule");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->SaveBin("Sprite/Out.npModule.bin"));
    EXPECT_EQ(Read("Sprite/Out.npModule.bin"), SmallBinary());

    // And the hand-built bytes read back as the same file, without the XML-only Rect.
    Write("Sprite/Hand.npModule.bin", SmallBinary());
    NP2DSImageFile* twin = Load("Sprite/Hand.npModule", true);
    ASSERT_NE(twin, nullptr);
    const NP2DSImage* image = twin->GetImage(3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), "ok");
    EXPECT_EQ(image->GetSrcX(), 1);
    EXPECT_EQ(image->GetSrcY(), 2);
    EXPECT_EQ(image->GetSrcW(), 40);
    EXPECT_EQ(image->GetSrcH(), 20);
    EXPECT_FALSE(image->GetAlphablend());
    EXPECT_EQ(image->GetRect(), NPRect(0, 0, 0, 0));
    EXPECT_EQ(file->GetImage(3)->GetRect(), NPRect(5, 6, 7, 8));
    ASSERT_EQ(twin->GetSCTexList().size(), 1u);
    EXPECT_EQ(image->GetTexID(), twin->GetSCTexList()[0]);
    EXPECT_EQ(Textures().GetPath(image->GetTexID()), "Texture/UI/");
    EXPECT_EQ(Textures().GetFileName(image->GetTexID()), "Btn.pzd");
}

// The saved text is checked on its own before it is loaded again, since a loader that fills in
// defaults could hide an attribute that was never written.
TEST_F(ImageFileTest, SaveXmlWritesWhatLoadXmlReads) {
    Write("Sprite/Small.npModule", kSmallXml);
    NP2DSImageFile* file = Load("Sprite/Small.npModule");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->SaveXml("Sprite/Copy.npModule"));
    const std::string text = Read("Sprite/Copy.npModule");
    auto doc = NPXmlHelper::ParseDocument(text.data(), text.size());
    ASSERT_TRUE(doc);
    ASSERT_NE(doc->FirstChild()->ToDeclaration(), nullptr);
    const TiXmlElement* tex = doc->FirstChildElement("SCTexList")->FirstChildElement("SCTex");
    ASSERT_NE(tex, nullptr);
    EXPECT_STREQ(tex->Attribute("Path"), "Texture/UI/");
    EXPECT_STREQ(tex->Attribute("File"), "Btn.png");
    const TiXmlElement* image = doc->FirstChildElement("ImageList")->FirstChildElement("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->Attribute("Name"), "ok");
    EXPECT_STREQ(image->Attribute("Alphablend"), "False");

    NP2DSImageFile* copy = Load("Sprite/Copy.npModule");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetImage(3), nullptr);
    EXPECT_EQ(copy->GetImage(3)->GetRect(), NPRect(5, 6, 7, 8));
    EXPECT_EQ(copy->GetImage(3)->GetSrcW(), 40);
    // The same texture path and name share one slot of the table.
    EXPECT_EQ(copy->GetImage(3)->GetTexID(), file->GetImage(3)->GetTexID());
}

TEST_F(ImageFileTest, CurrentTextureChoosesTheSlotAndIsBroughtUpAlone) {
    Write("Sprite/Two.npModule", R"(<SCTexList SCTexIndex="1">
        <SCTex Path="Texture/A/" File="First.png"/><SCTex Path="Texture/A/" File="Second.png"/>
    </SCTexList>
    <ImageList><Image ID="0" SrcW="4"/><Image ID="1"/></ImageList>)");
    NP2DSImageFile* file = Load("Sprite/Two.npModule");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetSCTexList().size(), 2u);
    const uint32_t second = file->GetSCTexList()[1];
    // SCTexIndex picks one entry for the whole file, so both images get entry 1 of the list, and
    // just that texture is requested. The first one has a place in the list but has not been asked
    // for.
    EXPECT_EQ(file->GetImage(0)->GetTexID(), second);
    EXPECT_EQ(file->GetImage(1)->GetTexID(), second);
    EXPECT_EQ(TextureRequests(), std::vector<std::string>{"Texture/A/Second.png"});
    // Defaults of an image whose element leaves things out.
    EXPECT_TRUE(file->GetImage(1)->GetAlphablend());
    EXPECT_EQ(file->GetImage(1)->GetSrcW(), 0);

    // The load's own request is cleared first, so the one that remains comes from Restore, which
    // again asks for the current texture alone.
    TextureRequests().clear();
    file->Restore();
    EXPECT_EQ(TextureRequests(), std::vector<std::string>{"Texture/A/Second.png"});
}

TEST_F(ImageFileTest, TextureIndexMissingOrFromTheSingleTextureForm) {
    Write("Sprite/NoIndex.npModule", R"(<SCTexList><SCTex Path="T/" File="A.png"/></SCTexList>
        <ImageList><Image ID="0"/></ImageList>)");
    NP2DSImageFile* noIndex = Load("Sprite/NoIndex.npModule");
    ASSERT_NE(noIndex, nullptr);
    // Without SCTexIndex no entry is current, even though the list has one, so the image has no
    // texture and nothing is requested.
    EXPECT_EQ(noIndex->GetImage(0)->GetTexID(), NP2DSImage::kNoTexture);
    EXPECT_TRUE(TextureRequests().empty());

    Write("Sprite/Single.npModule",
          R"(<ImageList TexturePath="T/" TextureFile="B.png"><Image ID="0"/></ImageList>)");
    NP2DSImageFile* single = Load("Sprite/Single.npModule");
    ASSERT_NE(single, nullptr);
    // The texture named on the ImageList element becomes a list entry of its own, and the index is
    // set to it.
    EXPECT_EQ(single->GetSCTexIndex(), 0u);
    ASSERT_NE(single->GetImage(0)->GetTexID(), NP2DSImage::kNoTexture);
    EXPECT_EQ(Textures().GetFileName(single->GetImage(0)->GetTexID()), "B.png");
    // That texture is made on first use, not at load.
    EXPECT_TRUE(TextureRequests().empty());
}

TEST_F(ImageFileTest, SingleTextureBesideATextureListDrawsFromItsOwnEntry) {
    Write("Sprite/Mixed.npModule", R"(<SCTexList SCTexIndex="0">
        <SCTex Path="T/" File="A.png"/><SCTex Path="T/" File="B.png"/></SCTexList>
        <ImageList TexturePath="U/" TextureFile="C.png"><Image ID="0" SrcW="4"/></ImageList>)");
    NP2DSImageFile* file = Load("Sprite/Mixed.npModule");
    ASSERT_NE(file, nullptr);
    // The list gives entries 0 and 1, and the texture of the ImageList element is appended as
    // entry 2. The index moves to 2 with it, replacing the 0 written in the XML, and the image
    // follows.
    ASSERT_EQ(file->GetSCTexList().size(), 3u);
    EXPECT_EQ(file->GetSCTexIndex(), 2u);
    EXPECT_EQ(file->GetImage(0)->GetTexID(), file->GetSCTexList()[2]);
    EXPECT_EQ(Textures().GetFileName(file->GetImage(0)->GetTexID()), "C.png");
    // The list's own current texture was brought up before the single texture joined.
    EXPECT_EQ(TextureRequests(), std::vector<std::string>{"T/A.png"});

    // The binary twin keeps the index, so its images draw from the same entry.
    ASSERT_TRUE(file->SaveBin("Sprite/Twin.npModule.bin"));
    Bytes want;
    // The XML leaves out the three flags, so these are the defaults: SCTexAuto true, SCTexAsyn
    // false, SCTexManaged true. Index 2 and the count of three textures come next.
    want.Bool(true).Bool(false).Bool(true).U32(2).U32(3);
    want.Str("T/").Str("A.pzd").Str("T/").Str("B.pzd").Str("U/").Str("C.pzd");
    want.U32(1).U32(0).Str("").I16(0).I16(0).I16(4).I16(0).Bool(true);
    EXPECT_EQ(Read("Sprite/Twin.npModule.bin"), want.s);
    NP2DSImageFile* twin = Load("Sprite/Twin.npModule", true);
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->GetSCTexList().size(), 3u);
    EXPECT_EQ(Textures().GetFileName(twin->GetImage(0)->GetTexID()), "C.pzd");
}

TEST_F(ImageFileTest, EntryWithoutFileStaysEmptyInBothForms) {
    Write("Sprite/Gap.npModule",
          R"(<SCTexList SCTexIndex="0"><SCTex Path="" File=""/><SCTex Path="T/" File="C.png"/>
        </SCTexList><ImageList/>)");
    NP2DSImageFile* file = Load("Sprite/Gap.npModule");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetSCTexList().size(), 2u);
    // The empty entry keeps its place in the list. Dropping it would move C.png from position 1 to
    // 0, and the texture index counts positions.
    EXPECT_EQ(file->GetSCTexList()[0], NP2DSImageFile::kNoTexture);
    ASSERT_TRUE(file->SaveBin("Sprite/Gap.npModule.bin"));
    const std::string bytes = Read("Sprite/Gap.npModule.bin");
    Bytes want;
    // An entry without a file is written as two empty strings, with no .pzd added to the empty
    // name.
    want.Bool(true).Bool(false).Bool(true).U32(0).U32(2).Str("").Str("").Str("T/").Str("C.pzd").U32(0);
    EXPECT_EQ(bytes, want.s);

    ASSERT_TRUE(file->SaveXml("Sprite/Gap2.npModule"));
    const std::string xml = Read("Sprite/Gap2.npModule");
    EXPECT_NE(xml.find("<SCTex Path=\"\" File=\"\"/>"), std::string::npos) << xml;
}

TEST_F(ImageFileTest, DeletingTexturesOfOneFileDeletesTheSharedSlot) {
    Write("Sprite/A.npModule", R"(<SCTexList SCTexIndex="0"><SCTex Path="T/" File="S.png"/></SCTexList>)");
    Write("Sprite/B.npModule",
          R"(<SCTexList SCTexIndex="0" SCTexManaged="False"><SCTex Path="T/" File="S.png"/>
        </SCTexList>)");
    NP2DSImageFile* a = Load("Sprite/A.npModule");
    NP2DSImageFile* b = Load("Sprite/B.npModule");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const uint32_t slot = a->GetSCTexList()[0];
    // Path and file name together decide the slot, so the second file gets the one the first
    // already made.
    EXPECT_EQ(b->GetSCTexList()[0], slot);
    // B is loaded after A, so its SCTexManaged False replaces the default true that A registered.
    // The order of the two loads matters for this check.
    EXPECT_EQ(Textures().GetTextureWrap(slot)->managed, 0) << "the last file to register sets the flag";
    // This drops the texture for A as well, because both lists point at the same slot. The id
    // stays in the list, so a remaining id does not mean that a texture is there.
    b->DelSCTex();
    EXPECT_EQ(Textures().GetTextureWrap(slot)->texture, nullptr);
    EXPECT_EQ(b->GetSCTexList()[0], slot) << "the list itself stays";
}

TEST_F(ImageFileTest, CloneCopiesImagesThatDrawFromTheCopiedTexture) {
    Write("Sprite/Small.npModule", kSmallXml);
    NP2DSImageFile* file = Load("Sprite/Small.npModule");
    ASSERT_NE(file, nullptr);
    NP2DSImageFile copy(9, "copy");
    copy.Clone(file);
    ASSERT_NE(copy.GetImage(3), nullptr);
    EXPECT_EQ(copy.GetIDList(), std::vector<uint32_t>{3});
    EXPECT_EQ(copy.GetImage(3)->GetName(), "ok");
    EXPECT_EQ(copy.GetImage(3)->GetRect(), NPRect(5, 6, 7, 8));
    EXPECT_EQ(copy.GetImage(3)->GetTexID(), file->GetImage(3)->GetTexID());
    // The copy has image objects of its own that point back to it, while the texture slot is the
    // same as the source's.
    EXPECT_EQ(copy.GetImage(3)->GetOwner(), &copy);
}

// ---- Hostile binary files ------------------------------------------------------------------

TEST_F(ImageFileTest, EveryTruncationIsRefused) {
    const std::string full = SmallBinary();
    testsupport::LogCapture log;
    // Lengths run from an empty file to one byte short of the full 72. No cut may pass as a
    // shorter but complete file.
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        NP2DSImageFile file(0, "cut");
        Write("Sprite/Cut.npModule.bin", full.substr(0, length));
        spritetest::ExpectRefusedInOneLine(log, "Sprite/Cut.npModule.bin",
                                           [&] { return file.LoadBin("Sprite/Cut.npModule.bin"); });
    }
}

struct HostileCase {
    const char* name;
    std::string bytes;
};

class HostileImageFile : public ImageFileTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileImageFile, CountPastTheEndIsRefusedWithALogLine) {
    testsupport::LogCapture log;
    Write("Sprite/Bad.npModule.bin", GetParam().bytes);
    NP2DSImageFile file(0, "bad");
    EXPECT_FALSE(file.LoadBin("Sprite/Bad.npModule.bin"));
    EXPECT_FALSE(log.Lines().empty());
}

// TextureCountOneTooMany is the narrow case: two textures are claimed and one is present, so the
// image count after it would be read as the second path's length, 4, with one byte left to fill
// it. The raw string length is low byte first, 0x7FFFFFFF, the largest signed 32-bit value; adding
// an offset to it in that type would overflow.
INSTANTIATE_TEST_SUITE_P(
    Counts, HostileImageFile,
    ::testing::Values(
        HostileCase{"TextureCountHuge",
                    Bytes().Bool(true).Bool(false).Bool(true).U32(0).U32(0xFFFFFFFFu).Str("a").s},
        HostileCase{"TextureCountOneTooMany",
                    Bytes().Bool(true).Bool(false).Bool(true).U32(0).U32(2).Str("T/").Str("A.png").U32(0).s},
        HostileCase{"ImageCountHuge",
                    Bytes().Bool(true).Bool(false).Bool(true).U32(0).U32(0).U32(0x40000000u).s},
        HostileCase{"StringLengthPastTheEnd", Bytes()
                                                  .Bool(true)
                                                  .Bool(false)
                                                  .Bool(true)
                                                  .U32(0)
                                                  .U32(1)
                                                  .Raw({0xFF, 0xFF, 0xFF, 0x7F})
                                                  .Str("pad")
                                                  .s}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(ImageFileTest, ImageIdsOutsideTheTableAreSkipped) {
    Bytes bytes;
    bytes.Bool(true).Bool(false).Bool(true).U32(0).U32(0).U32(3);
    // Id 1024 lies outside the image table. The image is dropped with a log line naming the id,
    // but its fields are still read so that the next image starts at the right byte.
    bytes.U32(1024).Str("past").I16(0).I16(0).I16(1).I16(1).Bool(true);
    bytes.U32(7).Str("kept").I16(0).I16(0).I16(2).I16(2).Bool(true);
    // A second image with id 7 is dropped too; the first one read keeps the id, as the name check
    // shows.
    bytes.U32(7).Str("again").I16(0).I16(0).I16(3).I16(3).Bool(true);
    Write("Sprite/Ids.npModule.bin", bytes.s);
    testsupport::LogCapture log;
    NP2DSImageFile* file = Load("Sprite/Ids.npModule", true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetIDList(), std::vector<uint32_t>{7});
    EXPECT_EQ(file->GetImage(7)->GetName(), "kept");
    EXPECT_EQ(file->GetImage(1024), nullptr);
    EXPECT_EQ(file->GetImage(0xFFFFFFFFu), nullptr);
    EXPECT_TRUE(log.Contains("1024"));
}

} // namespace

} // namespace NP2DSImageFileTestCases
