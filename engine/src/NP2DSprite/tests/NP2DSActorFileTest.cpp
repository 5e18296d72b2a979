/*
 * Loads small actor files, written out as text or as bytes, and compares the objects built, the
 * files saved and the refusals with values worked out by hand. The fixture registers two frame
 * files before any actor file is loaded, because files name them by Guid while loaded keys and
 * sub-file lists hold registry IDs. Most tests go through Load, which registers a text and returns
 * the file the registry made; the binary and clone tests also build file objects directly, outside
 * the registry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NP2DSActor.h"
#include "NP2DSActorFile.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NP2DSSpriteFixture.h"
#include "NPParticleSFX.h"
#include "NPXmlHelper.h"

namespace NP2DSActorFileTestCases {

// Actor files in both forms, actors and layers: what loading builds, what saving writes (the
// binary twin against bytes spelled out field by field), and the actors' derived values.

namespace {

using spritetest::Bytes;

// Frame files "A" (Guid 40) and "B" (Guid 41) exist with two frames each.
const char* kFrames = R"(<FrameList><Frame ID="0" Name="f0"/><Frame ID="1" Name="f1"/></FrameList>)";

// The guid argument is the frame file's Guid, not its registry ID. Key(40, 1, 12) makes a FrameRef
// with Resfile 40, Frameid 1 and a Time child of 12; extra is pasted in after Time as it stands,
// so it must be well-formed XML.
std::string Key(int guid, int frame, int time, const std::string& extra = "") {
    return "<FrameRef Resfile=\"" + std::to_string(guid) + "\" Frameid=\"" + std::to_string(frame) +
           "\"><Time>" + std::to_string(time) + "</Time>" + extra + "</FrameRef>";
}

class ActorFileTest : public spritetest::SpriteFiles {
protected:
    void SetUp() override {
        SpriteFiles::SetUp();
        NP2DSActorFileMgr::Init();
        Write("Sprite/A.npSprite", kFrames);
        Write("Sprite/B.npSprite", kFrames);
        mA = Frames().AddFile(40, "Sprite/", "A.npSprite");
        mB = Frames().AddFile(41, "Sprite/", "B.npSprite");
    }
    // Undoes SetUp in reverse: the actor registry goes first, while the frame registry its files
    // refer to still stands.
    void TearDown() override {
        NP2DSActorFileMgr::ShutDown();
        SpriteFiles::TearDown();
    }

    static NP2DSActorFileMgr& Actors() { return *NP2DSActorFileMgr::sInstance; }

    // Registers the text as an actor file and loads it.
    NP2DSActorFile* Load(const std::string& name, const std::string& xml) {
        // The file count grows with each registration, so a second Load in the same test gets the
        // next Guid instead of repeating one. The result is null when the text cannot be loaded,
        // hence the callers' ASSERT_NE.
        Write("Action/" + name, xml);
        return Actors().GetFile(Actors().AddFile(500 + Actors().GetFileCount(), "Action/", name));
    }

    // Registry IDs that AddFile returned for Guids 40 and 41. Loaded keys are compared with these,
    // saved files with the Guids.
    uint32_t mA = 0;
    uint32_t mB = 0;
};

TEST_F(ActorFileTest, ManagerMakesActorFilesAndLoadsThemOnFirstUse) {
    // No file of this name was written: NewFile only makes the object, and the cast checks that
    // the actor type stands behind the base pointer.
    std::unique_ptr<NP2DSAssetFile> made = Actors().NewFile(3, "Action/x.npAction");
    ASSERT_NE(NPDynamicCast<NP2DSActorFile>(made.get()), nullptr);
    EXPECT_EQ(made->GetID(), 3u);

    NP2DSActorFile* file = Load("one.npAction", "<ActorList><Actor ID=\"2\" Name=\"Run\"/></ActorList>");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetActor(2), nullptr);
    EXPECT_EQ(file->GetActor(2)->GetName(), "Run");
    // ID 1 is a gap below the only actor, 2, and 5000 lies far beyond it; both answer null.
    EXPECT_EQ(file->GetActor(1), nullptr);
    EXPECT_EQ(file->GetActor(5000), nullptr);

    // Registering a file that does not exist still gives an ID; the failure shows only when
    // GetFile tries to load it.
    const uint32_t missing = Actors().AddFile(900, "Action/", "missing.npAction");
    EXPECT_EQ(Actors().GetFile(missing), nullptr);
}

TEST_F(ActorFileTest, ReadsActorsLayersAndKeys) {
    NP2DSActorFile* file = Load(
        "run.npAction", "<ActorList><Actor ID=\"1\" Name=\"Run\"><Loop>True</Loop><LoopStart>3</LoopStart>"
                        "<LayerList>"
                        "<Layer Name=\"Body\" Lead=\"yes\">" +
                            Key(40, 0, 0) + Key(40, 1, 12, "<Event>step</Event>") +
                            "</Layer>"
                            "<Layer Name=\"Body\" Lead=\"TRUE\">" +
                            Key(41, 0, 30, "<Smooth>True</Smooth><Sound>s.wav</Sound>") +
                            "</Layer>"
                            "<Layer Name=\"Empty\" Lead=\"false\"/>"
                            "</LayerList></Actor>"
                            "<Actor ID=\"4\" Name=\"Still\"/></ActorList>");
    ASSERT_NE(file, nullptr);
    const NP2DSActor* run = file->GetActor(1);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->GetLoop());
    EXPECT_EQ(run->GetLoopStart(), 3);
    ASSERT_EQ(run->GetLayerCount(), 3u);
    // "yes" is no boolean: the flag keeps its default.
    EXPECT_FALSE(run->GetLayerAt(0)->GetLead());
    // Case does not matter in a boolean word: TRUE sets the flag as True would.
    EXPECT_TRUE(run->GetLayerAt(1)->GetLead());
    // Two layers share a name: the first one answers.
    EXPECT_EQ(run->GetLayer("Body"), run->GetLayerAt(0));
    EXPECT_EQ(run->GetLayer("None"), nullptr);

    const NP2DSLayer* body = run->GetLayerAt(0);
    ASSERT_EQ(body->GetKeyCount(), 2u);
    // GetFrameRef looks a key up by its exact Time, GetKey by its position. 12 is the second key's
    // Time; 5 falls between the keys at 0 and 12 and gives null, not the earlier key.
    EXPECT_EQ(body->GetFrameRef(12), body->GetKey(1));
    EXPECT_EQ(body->GetFrameRef(5), nullptr);
    EXPECT_EQ(body->GetKey(1)->GetFrameFileID(), mA);
    EXPECT_EQ(body->GetKey(1)->GetFrameID(), 1u);
    EXPECT_EQ(body->GetKey(1)->GetEvent(), "step");
    const NP2DSFrameRef* last = run->GetLayerAt(1)->GetKey(0);
    EXPECT_EQ(last->GetFrameFileID(), mB);
    EXPECT_TRUE(last->GetSmooth());
    EXPECT_EQ(last->GetSound(), "s.wav");

    // The layers end at 12 and 30 and the empty one adds nothing, so the total is 30; an actor
    // without layers has a total of 0.
    EXPECT_EQ(run->GetTimeTotal(), 30);
    EXPECT_EQ(file->GetActor(4)->GetTimeTotal(), 0);
    EXPECT_EQ(file->GetIDList(), (std::vector<uint32_t>{1, 4}));
}

TEST_F(ActorFileTest, TotalTimeTakesEachLayersLastStoredKey) {
    NP2DSActorFile* file =
        Load("order.npAction", "<ActorList><Actor ID=\"0\"><LayerList><Layer>" + Key(40, 0, 20) +
                                   Key(40, 0, 5) + "</Layer><Layer>" + Key(40, 0, 12) +
                                   "</Layer></LayerList></Actor></ActorList>");
    ASSERT_NE(file, nullptr);
    // The first layer stores 20 and then 5, so it counts as 5; the second counts as 12, and the
    // larger of the two is 12, not 20. Keys therefore have to be stored in rising Time for the
    // total to be the actor's real end.
    EXPECT_EQ(file->GetActor(0)->GetTimeTotal(), 12);
}

TEST_F(ActorFileTest, SubFilesComeFromTheKeysWhenTheFileListsNoneAndAreMadeResident) {
    // Actor 7 first (file order), then actor 3: B, A from actor 7, then nothing new from actor 3.
    NP2DSActorFile* file =
        Load("collect.npAction", "<ActorList><Actor ID=\"7\"><LayerList><Layer>" + Key(41, 0, 0) +
                                     Key(40, 0, 2) + "</Layer><Layer>" + Key(41, 1, 0) +
                                     "</Layer></LayerList></Actor>"
                                     "<Actor ID=\"3\"><LayerList><Layer>" +
                                     Key(40, 1, 0) + "</Layer></LayerList></Actor></ActorList>");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSubfileList(), (std::vector<uint32_t>{mB, mA}));
    // The test never asks for the frame files itself, so finding them loaded shows that loading
    // the actor file brought them in.
    EXPECT_NE(Frames().GetLoadedFile(mA), nullptr);
    EXPECT_NE(Frames().GetLoadedFile(mB), nullptr);
}

TEST_F(ActorFileTest, ListedSubFilesAreKeptAndUnknownOnesSkipped) {
    NP2DSActorFile* file =
        Load("listed.npAction", "<FrameFile><File Resfile=\"41\"/><File/><File Resfile=\"77\"/></FrameFile>"
                                "<ActorList><Actor ID=\"0\"><LayerList><Layer>" +
                                    Key(40, 0, 0) + "</Layer></LayerList></Actor></ActorList>");
    ASSERT_NE(file, nullptr);
    // Entries keep their places: 41 becomes mB, while the entry without a Resfile and the
    // unregistered 77 each become kNone. Guid 40 is used by a key but is not added, since keys are
    // searched only when the file lists no sub-files.
    EXPECT_EQ(file->GetSubfileList(),
              (std::vector<uint32_t>{mB, NP2DSAssetFile::kNone, NP2DSAssetFile::kNone}));
    EXPECT_NE(Frames().GetLoadedFile(mB), nullptr);
}

// Frame file Guid 40, then one actor: id 6 "Jump", looping from 2, one lead layer "Body" with one
// key showing frame 1 of that file at Time 4 with event "hop" and the effect "Particle/Puff.particle".
Bytes JumpBytes() {
    Bytes b;
    // A count stands before each list: one sub-file, one actor, then one layer and one key further
    // down. Order and widths are the format itself, so a change to the writer or the reader has to
    // be matched here field by field.
    b.U32(1).U32(40);
    b.U32(1);
    b.U32(6).Str("Jump").Bool(true).U16(2).U32(1);
    b.Str("Body").Bool(true).U32(1);
    b.DefaultTransform(3, 0);
    // The frame file is stored as Guid 40, not as mA, because a registry ID means something only
    // to the registry that gave it out.
    b.U32(40).U32(1).Str("Particle/Puff.particle").U16(4).Str("hop").Str("").Bool(false);
    return b;
}

TEST_F(ActorFileTest, BinaryTwinMatchesTheFieldByFieldLayout) {
    // An effect without sources loads, so the key keeps it as its template.
    Write("Particle/Puff.particle", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    Write("Action/jump.npAction.bin", JumpBytes().s);
    NP2DSActorFile file(0, "Action/jump.npAction");
    ASSERT_TRUE(file.LoadBin("Action/jump.npAction.bin"));
    const NP2DSActor* jump = file.GetActor(6);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->GetName(), "Jump");
    EXPECT_TRUE(jump->GetLoop());
    EXPECT_EQ(jump->GetLoopStart(), 2);
    ASSERT_EQ(jump->GetLayerCount(), 1u);
    const NP2DSLayer* body = jump->GetLayerAt(0);
    EXPECT_EQ(body->GetName(), "Body");
    EXPECT_TRUE(body->GetLead());
    ASSERT_EQ(body->GetKeyCount(), 1u);
    const NP2DSFrameRef* key = body->GetKey(0);
    EXPECT_EQ(key->GetFrameFileID(), mA);
    EXPECT_EQ(key->GetFrameID(), 1u);
    EXPECT_EQ(key->GetTime(), 4);
    EXPECT_EQ(key->GetEvent(), "hop");
    EXPECT_EQ(key->GetLocalTrans().x, 3.0f);
    ASSERT_NE(key->GetSpark(), nullptr);
    EXPECT_EQ(key->GetSpark()->GetFileName(), "Particle/Puff.particle");
    // The key's effect is only a template, so loading must leave it inactive; a player starts
    // sparks of its own.
    EXPECT_FALSE(key->GetSpark()->IsActive());
    EXPECT_EQ(file.GetSubfileList(), (std::vector<uint32_t>{mA}));

    // Saving what was loaded and comparing it with the hand-written bytes holds reader and writer
    // to the layout, not merely to each other.
    ASSERT_TRUE(file.SaveBin("Action/again.bin"));
    EXPECT_EQ(Read("Action/again.bin"), JumpBytes().s);
}

TEST_F(ActorFileTest, BinaryTwinCutShortOrLyingAboutItsCountsIsRefusedInOneLine) {
    // The effect a key names is a file of its own, present here, so the lines counted are the twin's.
    Write("Particle/Puff.particle", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    testsupport::LogCapture log;
    const std::string whole = JumpBytes().s;
    std::vector<std::string> damaged;
    // Takes every proper prefix, from the empty file to one byte short of the whole. The cut at 8
    // bytes, for example, ends cleanly after the sub-file list, just where the actor count should
    // follow.
    for (size_t length = 0; length < whole.size(); ++length) {
        damaged.push_back(whole.substr(0, length));
    }
    Bytes huge;
    // No sub-files, then a promise of 100000 actors with no bytes behind it.
    huge.U32(0).U32(100000);
    damaged.push_back(huge.s);
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        Write("Action/bad.bin", bytes);
        // The file's key names the text form; the line names the twin that was read.
        NP2DSActorFile file(0, "Action/bad");
        spritetest::ExpectRefusedInOneLine(log, "Action/bad.bin",
                                           [&] { return file.LoadBin("Action/bad.bin"); });
    }
    NP2DSActorFile absent(0, "Action/absent");
    spritetest::ExpectRefusedInOneLine(log, "Action/absent.bin",
                                       [&] { return absent.LoadBin("Action/absent.bin"); });
    spritetest::ExpectRefusedInOneLine(log, "Action/absent", [&] { return absent.LoadXml("Action/absent"); });
}

TEST_F(ActorFileTest, XmlFormRoundTripsAndNamesItsElements) {
    NP2DSActorFile* file = Load(
        "round.npAction", "<ActorList><Actor ID=\"2\" Name=\"Run\"><Loop>True</Loop><LoopStart>1</LoopStart>"
                          "<LayerList><Layer Name=\"Body\" Lead=\"True\">" +
                              Key(41, 1, 3, "<Gfxfile>Particle/None.particle</Gfxfile>") +
                              "</Layer></LayerList></Actor></ActorList>");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->SaveXml("Action/saved.npAction"));
    auto doc = NPXmlHelper::LoadDocument("Action/saved.npAction", nullptr);
    ASSERT_TRUE(doc);
    TiXmlElement* sub = doc->FirstChildElement("FrameFile");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->FirstChildElement("File"), nullptr);
    // The source text had no FrameFile list; the entry comes from the sub-files collected from the
    // key at load, written back as Guid 41.
    EXPECT_STREQ(sub->FirstChildElement("File")->Attribute("Resfile"), "41");
    TiXmlElement* actor = doc->FirstChildElement("ActorList")->FirstChildElement("Actor");
    ASSERT_NE(actor, nullptr);
    TiXmlElement* key =
        actor->FirstChildElement("LayerList")->FirstChildElement("Layer")->FirstChildElement();
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key->Value(), "FrameRef");

    // The saved text is registered as a file of its own, so it is parsed afresh and the checks
    // below see only what SaveXml wrote.
    NP2DSActorFile* again = Load("saved.npAction", Read("Action/saved.npAction"));
    ASSERT_NE(again, nullptr);
    const NP2DSActor* run = again->GetActor(2);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetName(), "Run");
    EXPECT_TRUE(run->GetLoop());
    EXPECT_EQ(run->GetLoopStart(), 1);
    EXPECT_TRUE(run->GetLayerAt(0)->GetLead());
    const NP2DSFrameRef* copied = run->GetLayerAt(0)->GetKey(0);
    EXPECT_EQ(copied->GetFrameFileID(), mB);
    EXPECT_EQ(copied->GetTime(), 3);
    // The path is kept even though the effect cannot be loaded, so saving does not drop a
    // reference to a missing effect.
    EXPECT_EQ(copied->GetGfxfile(), "Particle/None.particle");
    // The effect file does not exist: the key holds no template.
    EXPECT_EQ(copied->GetSpark(), nullptr);
}

TEST_F(ActorFileTest, CloneCopiesEveryActorButNotTheEffects) {
    NP2DSActorFile* file =
        Load("src.npAction", "<ActorList><Actor ID=\"3\" Name=\"Run\"><LoopStart>2</LoopStart>"
                             "<LayerList><Layer Name=\"Body\">" +
                                 Key(40, 1, 5, "<Gfxfile>x.particle</Gfxfile><Event>e</Event>") +
                                 "</Layer></LayerList></Actor></ActorList>");
    ASSERT_NE(file, nullptr);
    // Built outside the registry, so it can only hold what Clone puts into it.
    NP2DSActorFile copy(9, "copy");
    copy.Clone(file);
    const NP2DSActor* run = copy.GetActor(3);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetName(), "Run");
    EXPECT_EQ(run->GetLoopStart(), 2);
    const NP2DSFrameRef* key = run->GetLayerAt(0)->GetKey(0);
    EXPECT_EQ(key->GetTime(), 5);
    EXPECT_EQ(key->GetEvent(), "e");
    // The path goes along with the effect, so a clone that is saved names no effect where its
    // source did.
    EXPECT_EQ(key->GetGfxfile(), "");
    // The source collected Guid 40's file from its key, but the clone's list stays empty although
    // its key was copied. Code that needs a clone's frame files cannot rely on this list.
    EXPECT_TRUE(copy.GetSubfileList().empty());
}

} // namespace

} // namespace NP2DSActorFileTestCases
