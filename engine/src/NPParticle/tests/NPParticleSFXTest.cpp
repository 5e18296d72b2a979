/*
 * Checks how a particle effect moves between XML and memory, how copies of it play, and how
 * effects nest. The file tests write small effect files through the fixture, load them into an
 * effect and compare its sources with values known from the text; saving is checked by parsing the
 * output again and by reloading it. The playing tests load a prototype, take instances from it,
 * start them with Active and step them with Update, since an instance is idle until started. The
 * last two tests work without effect files: one covers the order and ownership of attached
 * sources, the other the conversion of curve slopes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <cstring>

#include "NPCurveChannel.h"
#include "NPParticleCurveIO.h"
#include "NPParticleMOD.h"
#include "NPParticleTestSupport.h"
#include "NPXmlHelper.h"

namespace NPParticleSFXTestCases {

using namespace particletest;

namespace {

// Two sources: the first with a name, a lifetime module, a module of an unknown class between
// known ones, and a few settings; the second with defaults and a velocity module.
const char* const kTwoSources = R"(<?xml version="1.0" encoding="UTF8"?>
<NPParticleSpriteSRC Name="First">
    <SpawnRate>12.5</SpawnRate>
    <MaxAmount>40</MaxAmount>
    <Duration>2</Duration>
    <RepeatTimes>3</RepeatTimes>
    <MinExtraBrust>2</MinExtraBrust>
    <MaxExtraBrust>4</MaxExtraBrust>
    <AutoUpDir>true</AutoUpDir>
    <MOD Type="NPParticleSeedLifetimeMOD" Hash="340216573"><MinBaseLifetime>1</MinBaseLifetime><MaxBaseLifetime>2</MaxBaseLifetime></MOD>
    <MOD Type="Whatever" Hash="305419896"><Size>3</Size></MOD>
    <MOD Type="NPParticleSeedVelocityMOD" Hash="3142955255"/>
    <BaseTexel>Texture/Particle/Spark.png</BaseTexel>
    <TilingU>4</TilingU>
    <TilingV>2</TilingV>
    <BlendMode>1</BlendMode>
    <Origin>0</Origin>
</NPParticleSpriteSRC>
<EditorNotes>kept by the editor, not a source</EditorNotes>
<NPParticleSpriteSRC Name="Second">
    <MOD Type="NPParticleSeedVelocityMOD" Hash="3142955255"/>
    <BaseTexel>Texture\Particle\Glow.png</BaseTexel>
</NPParticleSpriteSRC>
)";

// Collects the names of the direct child elements in document order, repeats included, so one
// comparison checks which keys were written, how often and in what order. Text and comments
// between elements are skipped because only elements are walked.
std::vector<std::string> ChildNames(TiXmlElement* element) {
    std::vector<std::string> names;
    for (TiXmlElement* c = element->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
        names.push_back(c->Name());
    }
    return names;
}

} // namespace

class ParticleFileTest : public ParticleFiles {};

// The input mixes two sources with a foreign top-level element and a module of an unknown class.
// Both extras must be passed over without failing the load or disturbing the order of what
// remains.
TEST_F(ParticleFileTest, LoadsSourcesInFileOrderAndSkipsUnknownModules) {
    Write("Particle/Two.particle", kTwoSources);
    NPParticleSFX effect;
    ASSERT_TRUE(effect.LoadFromXML("Particle/Two.particle"));
    EXPECT_TRUE(effect.IsLoaded());
    EXPECT_FALSE(effect.IsActive());
    EXPECT_EQ(effect.GetFileName(), "Particle/Two.particle");
    ASSERT_EQ(effect.GetSourceCount(), 2u);

    auto* first = dynamic_cast<NPParticleSpriteSRC*>(effect.GetSource(0));
    auto* second = dynamic_cast<NPParticleSpriteSRC*>(effect.GetSource(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), L"First");
    EXPECT_EQ(second->GetName(), L"Second");
    EXPECT_FLOAT_EQ(first->GetSpawnRate(), 12.5f);
    EXPECT_EQ(first->GetMaxAmount(), 40u);
    EXPECT_EQ(first->GetRepeatTimes(), 3u);
    EXPECT_EQ(first->GetMinExtraBurst(), 2u);
    EXPECT_EQ(first->GetMaxExtraBurst(), 4u);
    EXPECT_TRUE(first->GetAutoUpDir());
    EXPECT_EQ(first->GetOrigin(), 0u);
    // The tile count is the product of the two tilings: 4 x 2 = 8.
    EXPECT_EQ(first->GetTileCount(), 8u);
    // The file lists three modules. The unknown one in the middle leaves no gap, so index 1 is the
    // velocity module.
    ASSERT_EQ(first->GetModuleCount(), 2u);
    EXPECT_EQ(first->GetModule(0)->GetTypeHash(), 0x14474AFDu);
    EXPECT_EQ(first->GetModule(1)->GetTypeHash(), 0xBB55B0F7u);
    EXPECT_EQ(second->GetModuleCount(), 1u);
    // The second source sets neither a spawn rate nor a maximum amount, so 25 and 200 are the
    // defaults.
    EXPECT_FLOAT_EQ(second->GetSpawnRate(), 25.0f);
    EXPECT_EQ(second->GetMaxAmount(), 200u);
    EXPECT_NE(first->GetTextureID(), NPTexturePalette::kInvalidID);
    EXPECT_NE(second->GetTextureID(), first->GetTextureID());
    // The texture's path is kept in two parts, and the directory part keeps its trailing slash.
    EXPECT_EQ(Textures().GetPath(first->GetTextureID()), "Texture/Particle/");
    EXPECT_EQ(Textures().GetFileName(first->GetTextureID()), "Spark.png");
}

TEST_F(ParticleFileTest, SaveWritesSourcesInOrderWithNonDefaultKeysAndEveryModule) {
    Write("Particle/Two.particle", kTwoSources);
    NPParticleSFX effect;
    ASSERT_TRUE(effect.LoadFromXML("Particle/Two.particle"));
    ASSERT_TRUE(effect.SaveIntoXML("Particle/Saved.particle"));

    const std::string text = Read("Particle/Saved.particle");
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF8\"?>"), std::string::npos) << text;
    auto doc = NPXmlHelper::ParseDocument(text.data(), text.size());
    ASSERT_NE(doc, nullptr);
    TiXmlElement* first = doc->FirstChildElement();
    ASSERT_NE(first, nullptr);
    TiXmlElement* second = first->NextSiblingElement();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->NextSiblingElement(), nullptr);
    EXPECT_STREQ(first->Name(), "NPParticleSpriteSRC");
    EXPECT_STREQ(first->Attribute("Name"), "First");
    EXPECT_STREQ(second->Attribute("Name"), "Second");

    // The order is the writer's own, not that of the loaded file: AutoUpDir now comes before
    // Duration, the maximum burst before the minimum, and BaseTexel last. Two modules remain of
    // three because the unknown one was dropped on loading, so saving an effect loses it.
    EXPECT_EQ(ChildNames(first),
              (std::vector<std::string>{"SpawnRate", "MaxAmount", "AutoUpDir", "Duration", "RepeatTimes",
                                        "MaxExtraBrust", "MinExtraBrust", "MOD", "MOD", "TilingU", "TilingV",
                                        "BlendMode", "Origin", "BaseTexel"}));
    // Defaults are left out except the two keys that are always written.
    EXPECT_EQ(ChildNames(second), (std::vector<std::string>{"SpawnRate", "MaxAmount", "MOD", "BaseTexel"}));
    // The input said "true"; the writer uses a capital letter.
    EXPECT_STREQ(first->FirstChildElement("AutoUpDir")->GetText(), "True");
    // The input had backslashes here; the path comes back with forward slashes.
    EXPECT_STREQ(second->FirstChildElement("BaseTexel")->GetText(), "Texture/Particle/Glow.png");

    TiXmlElement* mod = first->FirstChildElement("MOD");
    EXPECT_STREQ(mod->Attribute("Type"), "NPParticleSeedLifetimeMOD");
    EXPECT_STREQ(mod->Attribute("Hash"), "340216573");
    EXPECT_STREQ(mod->NextSiblingElement("MOD")->Attribute("Hash"), "3142955255");

    // And the saved file loads into the same sources.
    NPParticleSFX again;
    ASSERT_TRUE(again.LoadFromXML("Particle/Saved.particle"));
    ASSERT_EQ(again.GetSourceCount(), 2u);
    EXPECT_EQ(again.GetSource(0)->GetModuleCount(), 2u);
    EXPECT_EQ(again.GetSource(0)->GetRepeatTimes(), 3u);
}

// Each case puts a valid source in front of the bad content. A failure must therefore also discard
// what came before it, rather than leave an effect with half its sources.
TEST_F(ParticleFileTest, FailingSourceEmptiesTheEffect) {
    struct Case {
        const char* name;
        const char* xml;
    };
    const Case cases[] = {
        {"no texture", "<NPParticleSpriteSRC><SpawnRate>3</SpawnRate></NPParticleSpriteSRC>"},
        {"child effect missing",
         "<NPParticleSpriteSRC><BaseTexel>a.png</BaseTexel><ChildFxFile>Particle/None.particle</ChildFxFile>"
         "</NPParticleSpriteSRC>"},
        {"not xml", "<NPParticleSpriteSRC>"},
    };
    for (const Case& c : cases) {
        Write("Particle/Bad.particle", std::string("<NPParticleSpriteSRC><BaseTexel>a.png</BaseTexel>"
                                                   "</NPParticleSpriteSRC>") +
                                           c.xml);
        NPParticleSFX effect;
        EXPECT_FALSE(effect.LoadFromXML("Particle/Bad.particle")) << c.name;
        EXPECT_EQ(effect.GetSourceCount(), 0u) << c.name;
        EXPECT_FALSE(effect.IsLoaded()) << c.name;
        // An effect that did not load cannot serve as a prototype, so callers must expect null
        // here.
        EXPECT_EQ(effect.CreateInstance(), nullptr) << c.name;
    }
    NPParticleSFX missing;
    EXPECT_FALSE(missing.LoadFromXML("Particle/Absent.particle"));
}

TEST_F(ParticleFileTest, BinaryLoadSwitchRegistersThePzdTwin) {
    Write("Particle/One.particle",
          "<NPParticleSpriteSRC><BaseTexel>Texture/Particle/Spark.png</BaseTexel></NPParticleSpriteSRC>");
    // Set before the load, because the texture is registered while the source is being read. Only
    // the extension changes, from .png to .pzd; the directory stays the same.
    NPConfig::mBinaryLoad = true;
    NPParticleSFX effect;
    ASSERT_TRUE(effect.LoadFromXML("Particle/One.particle"));
    auto* source = dynamic_cast<NPParticleSpriteSRC*>(effect.GetSource(0));
    EXPECT_EQ(Textures().GetPath(source->GetTextureID()), "Texture/Particle/");
    EXPECT_EQ(Textures().GetFileName(source->GetTextureID()), "Spark.pzd");
}

TEST_F(ParticleFileTest, InstancesStartIdleAndPlayLikeThePrototypeWithoutTouchingIt) {
    Write("Particle/Two.particle", kTwoSources);
    NPParticleSFX proto;
    ASSERT_TRUE(proto.LoadFromXML("Particle/Two.particle"));

    // CreateInstance returns a raw pointer that the caller owns, hence the immediate wrapping.
    std::unique_ptr<NPParticleSFX> copy(proto.CreateInstance());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRTTI(), &NPParticleSFX::sRTTI);
    EXPECT_FALSE(copy->IsActive());
    // A copy has sources but does not count as loaded, and asking it for an instance gives null,
    // as checked below.
    EXPECT_FALSE(copy->IsLoaded());
    EXPECT_EQ(copy->GetFileName(), proto.GetFileName());
    ASSERT_EQ(copy->GetSourceCount(), 2u);
    EXPECT_EQ(copy->GetSource(0)->GetModuleCount(), 2u);
    EXPECT_EQ(copy->GetSource(0)->GetEffect(), copy.get());
    EXPECT_TRUE(copy->GetSource(0)->GetName().empty()) << "names are not copied";
    EXPECT_EQ(copy->CreateInstance(), nullptr) << "a copy is no prototype";

    // Plays an effect for eight steps of 0.1 s and records the live count and heights of each
    // source. Seeding just before Active gives every run the same random draws, so two equal
    // effects must produce identical traces. The counts are recorded too, so a missing particle
    // shows up as well as a misplaced one.
    auto play = [](NPParticleSFX& effect) {
        std::srand(7);
        effect.Active();
        std::vector<float> trace;
        for (int i = 0; i < 8; ++i) {
            effect.Update(0.1f);
            for (uint32_t s = 0; s < effect.GetSourceCount(); ++s) {
                const NPParticleCommonSRC* source = effect.GetSource(s);
                trace.push_back(static_cast<float>(source->GetLiveCount()));
                for (uint32_t p = 0; p < source->GetLiveCount(); ++p) {
                    trace.push_back(source->GetLiveParticle(p)->position.y);
                }
            }
        }
        return trace;
    };
    const std::vector<float> copyTrace = play(*copy);
    // Checked after the copy has played: the prototype must not have started, spawned or even
    // allocated particles.
    EXPECT_FALSE(proto.IsActive());
    EXPECT_EQ(proto.GetSource(0)->GetLiveCount(), 0u);
    EXPECT_EQ(proto.GetSource(0)->GetPoolSize(), 0u);

    std::unique_ptr<NPParticleSFX> second(proto.CreateInstance());
    // A second copy taken after the first has played must repeat its trace exactly, which shows
    // that playing one copy leaves nothing behind for the next.
    EXPECT_EQ(play(*second), copyTrace);
}

// ---- child effects ----

namespace {

// A parent that bursts three particles living 0.25 s in one short window, each carrying a child
// effect; the child bursts two particles that live 1 s and emits until it is finished.
const char* const kChild = R"(<NPParticleSpriteSRC>
    <SpawnRate>0</SpawnRate>
    <MinExtraBrust>2</MinExtraBrust>
    <MaxExtraBrust>2</MaxExtraBrust>
    <MOD Type="NPParticleSeedLifetimeMOD" Hash="340216573"><MinBaseLifetime>1</MinBaseLifetime><MaxBaseLifetime>1</MaxBaseLifetime></MOD>
    <BaseTexel>Texture/Particle/Glow.png</BaseTexel>
    <ChildFxFile>Particle/Child.particle</ChildFxFile>
</NPParticleSpriteSRC>)";

// Builds the parent's XML. The WaitChildFX key is left out entirely when not wanted, so that case
// also relies on its default being off. The emission window of 0.05 s is shorter than one 0.1 s
// test step.
std::string Parent(bool wait) {
    return std::string(R"(<NPParticleSpriteSRC>
    <SpawnRate>0</SpawnRate>
    <MinExtraBrust>3</MinExtraBrust>
    <MaxExtraBrust>3</MaxExtraBrust>
    <Duration>0.05</Duration>
    <MOD Type="NPParticleSeedLifetimeMOD" Hash="340216573"><MinBaseLifetime>0.25</MinBaseLifetime><MaxBaseLifetime>0.25</MaxBaseLifetime></MOD>
    <MOD Type="NPParticleSeedVelocityMOD" Hash="3142955255"/>
    <BaseTexel>Texture/Particle/Spark.png</BaseTexel>
    <ChildFxFile>Particle/Child.particle</ChildFxFile>
    <PassOnColor>True</PassOnColor>)") +
           (wait ? "<WaitChildFX>True</WaitChildFX>" : "") + "</NPParticleSpriteSRC>";
}

} // namespace

class ChildEffectTest : public ParticleFiles, public ::testing::WithParamInterface<bool> {};

// The parameter is the WaitChildFX setting. Both runs are the same until the parents' life ends;
// then the parents either wait for their children or die at once.
TEST_P(ChildEffectTest, ChildrenFollowTheirParticlesAndEndWithThem) {
    const bool wait = GetParam();
    // The child file must exist before the parent is loaded, because a missing child effect makes
    // the parent's load fail.
    Write("Particle/Child.particle", kChild);
    Write("Particle/Parent.particle", Parent(wait));
    NPParticleSFX proto;
    ASSERT_TRUE(proto.LoadFromXML("Particle/Parent.particle"));
    const NPParticleCommonSRC* protoSource = proto.GetSource(0);
    const NPParticleSubSFX* childProto = protoSource->GetChildPrototype();
    ASSERT_NE(childProto, nullptr);
    ASSERT_EQ(childProto->GetSourceCount(), 1u);
    // Child effects nest one level: the child's own ChildFxFile is not followed.
    EXPECT_EQ(childProto->GetSource(0)->GetChildPrototype(), nullptr);

    std::unique_ptr<NPParticleSFX> effect(proto.CreateInstance());
    NPParticleCommonSRC* source = effect->GetSource(0);
    EXPECT_EQ(source->GetChildPrototype(), childProto) << "copies share the child prototype";

    effect->Active();
    effect->Update(0.1f); // births: three particles, their children started
    effect->Update(0.1f); // children take their first step
    effect->Update(0.1f);
    // Born on the first step, the parents are now 0.2 s old, still short of their 0.25 s life; the
    // next step takes them past it.
    ASSERT_EQ(source->GetLiveCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const NPCommonParticle* particle = source->GetLiveParticle(i);
        ASSERT_NE(particle->childFx, nullptr);
        EXPECT_TRUE(particle->childFx->IsActive());
        EXPECT_EQ(particle->childFx->GetSource(0)->GetLiveCount(), 2u);
        const NPVector3& at = particle->childFx->GetLocalTransform().GetTranslation();
        EXPECT_FLOAT_EQ(at.x, particle->position.x);
        EXPECT_FLOAT_EQ(at.y, particle->position.y);
        // The parent passes its colour on, but no module tints its particles, so they stay opaque
        // and the child's alpha factor is 1.
        EXPECT_FLOAT_EQ(particle->childFx->GetColor()[3], 1.0f);
    }

    // The parents reach the end of their 0.25 s life on this step.
    effect->Update(0.1f);
    if (wait) {
        // Frozen at age 1 and still drawn while their children finish softly.
        ASSERT_EQ(source->GetLiveCount(), 3u);
        // Age is a fraction of the life, not seconds: it is held at 1 although 0.3 s have passed
        // in a life of 0.25 s.
        EXPECT_FLOAT_EQ(source->GetLiveParticle(0)->age, 1.0f);
        EXPECT_TRUE(source->GetLiveParticle(0)->childFx->IsFinishing());
        int frames = 0;
        // The cap keeps the test from hanging if the effect never ends. The child particles live 1
        // s and are about 0.2 s old here, so some eight steps remain; the lower bound of 5 leaves
        // room for rounding.
        while (effect->IsActive() && frames < 100) {
            effect->Update(0.1f);
            ++frames;
        }
        EXPECT_GE(frames, 5) << "the children lived on for most of their second";
        EXPECT_LT(frames, 100);
    } else {
        // Without waiting, the particles go on the very step their life ends, and one further
        // update lets the effect notice that it has nothing left to play.
        EXPECT_EQ(source->GetLiveCount(), 0u);
        effect->Update(0.1f);
        EXPECT_FALSE(effect->IsActive());
    }
}

INSTANTIATE_TEST_SUITE_P(WaitChildFX, ChildEffectTest, ::testing::Bool());

TEST(ParticleEffectTest, AttachInsertsAtPositionsAndDetachHandsTheSourceBack) {
    NPParticleSFX effect;
    auto a = std::make_unique<NPParticleSpriteSRC>();
    auto b = std::make_unique<NPParticleSpriteSRC>();
    auto c = std::make_unique<NPParticleSpriteSRC>();
    // Attach takes ownership, so plain pointers are kept for the comparisons below.
    NPParticleCommonSRC* pa = a.get();
    NPParticleCommonSRC* pb = b.get();
    NPParticleCommonSRC* pc = c.get();
    // Position -1 appends, 0 inserts at the front, and a position past the end, such as 7, appends
    // too. The list grows from a to b, a and then b, a, c.
    effect.Attach(std::move(a), -1);
    effect.Attach(std::move(b), 0);
    effect.Attach(std::move(c), 7);
    EXPECT_EQ(effect.GetSource(0), pb);
    EXPECT_EQ(effect.GetSource(1), pa);
    EXPECT_EQ(effect.GetSource(2), pc);
    EXPECT_EQ(pb->GetEffect(), &effect);
    // Detaching returns ownership and clears the source's link to the effect. The source stays
    // alive in this variable, so its pointer can be used again below to show that detaching a
    // source no longer in the list gives null.
    std::unique_ptr<NPParticleCommonSRC> back = effect.Detach(pa);
    EXPECT_EQ(back.get(), pa);
    EXPECT_EQ(back->GetEffect(), nullptr);
    EXPECT_EQ(effect.GetSourceCount(), 2u);
    EXPECT_EQ(effect.Detach(pa), nullptr);
}

TEST(ParticleCurveIOTest, SlopesAreAnglesInTheFileAndTangentsInMemory) {
    const char* xml = "<M><CurveA><CurveKey Mode=\"1\" Key=\"0\" Ret=\"0.5\" Enter=\"45\" Leave=\"-45\"/>"
                      "<CurveKey Mode=\"0\" Key=\"1\" Ret=\"2\" Enter=\"0\" Leave=\"0\"/></CurveA></M>";
    auto doc = NPXmlHelper::ParseDocument(xml, std::strlen(xml));
    ASSERT_NE(doc, nullptr);
    NPCurveChannel curve;
    // A leftover point: if loading added to the curve instead of replacing its contents, the count
    // below would be 3.
    curve.Append(NPCurveControlPoint{}); // emptied first
    ASSERT_TRUE(LoadCurveChannel(doc->FirstChildElement("M"), curve, "CurveA"));
    ASSERT_EQ(curve.GetPoints().size(), 2u);
    EXPECT_EQ(curve.GetPoints()[0].mode, 1u);
    EXPECT_FLOAT_EQ(curve.GetPoints()[0].value, 0.5f);
    // The file holds 45 degrees, whose tangent is 1; the leaving slope of -45 degrees becomes -1.
    EXPECT_NEAR(curve.GetPoints()[0].enterSlope, 1.0f, 1e-6f);
    EXPECT_NEAR(curve.GetPoints()[0].leaveSlope, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(curve.GetPoints()[1].key, 1.0f);

    auto out = NPXmlHelper::NewDocument();
    TiXmlElement* root = out->NewElement("M");
    out->InsertEndChild(root);
    ASSERT_TRUE(SaveCurveChannel(root, curve, "CurveA"));
    TiXmlElement* first = root->FirstChildElement("CurveA")->FirstChildElement("CurveKey");
    ASSERT_NE(first, nullptr);
    // Saving turns the tangent back into degrees. The tolerance is wider than for the slopes
    // because the value has been through both conversions and is about 45 times larger.
    EXPECT_NEAR(first->FloatAttribute("Enter"), 45.0f, 1e-3f);
    EXPECT_NEAR(first->FloatAttribute("Leave"), -45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(first->FloatAttribute("Ret"), 0.5f);
    EXPECT_NE(first->NextSiblingElement("CurveKey"), nullptr);

    // A missing channel makes the load return false and still empties the curve, so a caller
    // cannot count on keeping its earlier points. This comes last because it destroys the curve
    // used above.
    EXPECT_FALSE(LoadCurveChannel(root, curve, "Absent"));
    EXPECT_TRUE(curve.GetPoints().empty());
}

} // namespace NPParticleSFXTestCases
