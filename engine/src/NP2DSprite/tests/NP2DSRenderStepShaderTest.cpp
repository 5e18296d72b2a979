#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NP2DSTestScene.h"
#include "NPPShader.h"
#include "NPShaderProgram.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NP2DSRenderStepShaderTestCases {

namespace {

using namespace batchtest;

constexpr uint32_t kModulate = 1;
constexpr uint32_t kVertexColour = 4;
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// A fragment shader that compiles and links with the batcher's vertex shader: flat green.
const char kGreenShader[] =
    "precision mediump float;\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
// Compiles, but reads a varying no vertex shader writes: only the link fails.
const char kUnlinkableShader[] =
    "precision mediump float;\nvarying lowp vec4 tint;\nvoid main() { gl_FragColor = tint; }\n";
const char kNotGLSL[] = "this is not a shader";

// The batcher built in a bundle of the test's own making, so that each case chooses which shader
// files the content holds. The renderer and texture table are made as the batcher's tests make them.
class BatchShaders : public ::testing::Test {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(64, 64);
        ASSERT_NE(mContext, nullptr);
        mSandbox = std::make_unique<testsupport::FileSandbox>(false);
    }

    void TearDown() override {
        StopBatcher();
        mSandbox.reset();
    }

    // Starts everything once the content is in place; the log of the start is kept.
    void Start() {
        r3aFileInit();
        StartBatcher(*mContext);
        mStep = NP2DSRenderStep::sInstance;
        NPRender::ResetFrameStats();
    }

    // The log lines of the batcher.
    std::vector<std::string> BatcherLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : mLog.Lines()) {
            if (line.find("NP2DSRenderStep") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    Pixel At(int x, int y) const { return mContext->ReadPixel(x, y); }

    testsupport::GLTestContext* mContext = nullptr;
    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    testsupport::LogCapture mLog;
    NP2DSRenderStep* mStep = nullptr;
};

struct OverlayCase {
    const char* name;
    // Files of the bundle and of the update folder: path below Shader/, text.
    std::vector<std::pair<const char*, const char*>> bundle;
    std::vector<std::pair<const char*, const char*>> update;
    // A red texture modulated by white: red from the built-in program.
    Rgba want;
    // What the single log line must hold; empty: no line at all.
    std::vector<const char*> logged;
};

class BatchShaderOverlay : public BatchShaders, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(BatchShaderOverlay, DrawsTheFrameAndReportsAFileThatCannotBeUsed) {
    const OverlayCase& c = GetParam();
    for (const auto& file : c.bundle) {
        mSandbox->Bundle().Write(std::string("Shader/") + file.first, file.second);
    }
    std::string list;
    for (const auto& file : c.update) {
        mSandbox->Home().Write(std::string("Library/Caches/Upgrade/Shader/") + file.first, file.second);
        list += std::string("Shader/") + file.first + "\n";
    }
    if (!list.empty()) {
        mSandbox->Home().Write("Library/Caches/Upgrade/Upgrade.list", list);
    }
    Start();
    ASSERT_NE(mStep, nullptr);
    EXPECT_TRUE(mStep->IsReady());

    const Quad quad(8, 8, 56, 56);
    mStep->AddNARect(quad.v, SolidTexture(kRed), kModulate, 0);
    mStep->RenderImmediate();
    const Pixel got = At(32, 32);
    EXPECT_TRUE(Near(got, c.want)) << Show(got);
    EXPECT_EQ(NPRender::GetStats().primitivesDropped, 0u);
    EXPECT_EQ(NPRender::GetStats().drawCalls, 1u);

    const std::vector<std::string> lines = BatcherLines();
    if (c.logged.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
        ASSERT_EQ(lines.size(), 1u);
        for (const char* fragment : c.logged) {
            EXPECT_NE(lines[0].find(fragment), std::string::npos) << lines[0] << "\nlacks: " << fragment;
        }
        // GL's own message follows the stage, on the same line.
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, BatchShaderOverlay,
    ::testing::Values(
        // No shader files at all: the programs' own text draws.
        OverlayCase{"NoFiles", {}, {}, kRed, {}},
        OverlayCase{"BrokenFragment",
                    {{"DefaultPS_Modulate.shader", kNotGLSL}},
                    {},
                    kRed,
                    {"Shader/DefaultPS_Modulate.shader", "fragment stage did not compile", "error"}},
        OverlayCase{"BrokenVertex",
                    {{"DefaultVS.shader", kNotGLSL}},
                    {},
                    kRed,
                    {"Shader/DefaultVS.shader", "vertex stage did not compile", "error"}},
        OverlayCase{"FragmentThatDoesNotLink",
                    {{"DefaultPS_Modulate.shader", kUnlinkableShader}},
                    {},
                    kRed,
                    {"Shader/DefaultPS_Modulate.shader", "did not link", "tint"}},
        // A file that builds replaces the program.
        OverlayCase{"WorkingFragment", {{"DefaultPS_Modulate.shader", kGreenShader}}, {}, kGreen, {}},
        // An updated file wins over the bundle's, good or broken.
        OverlayCase{"UpdateFixesBundle",
                    {{"DefaultPS_Modulate.shader", kNotGLSL}},
                    {{"DefaultPS_Modulate.shader", kGreenShader}},
                    kGreen,
                    {}},
        OverlayCase{"BrokenUpdate",
                    {{"DefaultPS_Modulate.shader", kGreenShader}},
                    {{"DefaultPS_Modulate.shader", kNotGLSL}},
                    kRed,
                    {"Shader/DefaultPS_Modulate.shader", "fragment stage"}}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

// The shipped files build: content carrying them gets no log line and changes nothing.
TEST_F(BatchShaders, ShippedFilesAllBuild) {
    for (const char* name : {"DefaultVS", "DefaultPS_Tex", "DefaultPS_Modulate", "DefaultPS_Add",
                             "DefaultPS_Color", "DefaultPS_Vtx"}) {
        const std::string file = std::string("Shader/") + name + ".shader";
        std::ifstream in(AssetsFolder() + "/" + file, std::ios::binary);
        ASSERT_TRUE(in.good()) << file;
        std::ostringstream text;
        text << in.rdbuf();
        mSandbox->Bundle().Write(file, text.str());
    }
    Start();
    EXPECT_TRUE(mStep->IsReady());
    EXPECT_TRUE(BatcherLines().empty());
}

// A mode whose program cannot be used loses its primitives, and they are counted as dropped;
// the other modes still draw.
TEST_F(BatchShaders, PacksWithoutAProgramCountAsDropped) {
    Start();
    ASSERT_TRUE(mStep->IsReady());
    // An uncompiled fragment shader: the program no longer links.
    mStep->GetProgram(kModulate)->SetPShader(new NPPShader());
    const uint32_t texture = SolidTexture(kRed);
    const Quad lost(8, 8, 28, 28);
    for (int i = 0; i < 3; ++i) {
        mStep->AddNARect(lost.v, texture, kModulate, 0);
    }
    mStep->AddHARect(lost.v, texture, kModulate, 0, 0, 0);
    const Quad kept(36, 36, 56, 56, kBlue);
    mStep->AddNARect(kept.v, NP2DSRenderStep::kNoTexture, kVertexColour, 0);
    mStep->RenderImmediate();

    EXPECT_EQ(NPRender::GetStats().primitivesDropped, 4u);
    EXPECT_EQ(NPRender::GetStats().drawCalls, 1u);
    EXPECT_EQ(At(46, 46), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(18, 18), (Pixel{0, 0, 0, 255}));
    const std::vector<std::string> lines = BatcherLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no usable shader program"), std::string::npos) << lines[0];
}

// A mode's program is built when the mode is first drawn, so a start builds only those its first
// frames draw; PreparePrograms builds the rest. The content's vertex text is checked once for all.
TEST_F(BatchShaders, AModesProgramIsBuiltWhenItIsFirstDrawn) {
    mSandbox->Bundle().Write("Shader/DefaultVS.shader", kNotGLSL);
    mSandbox->Bundle().Write("Shader/DefaultPS_Add.shader", kNotGLSL);
    Start();
    EXPECT_TRUE(BatcherLines().empty()) << "nothing is built before a draw";

    const Quad quad(8, 8, 56, 56);
    mStep->AddNARect(quad.v, SolidTexture(kRed), kModulate, 0);
    mStep->RenderImmediate();
    EXPECT_TRUE(Near(At(32, 32), kRed)) << Show(At(32, 32));
    std::vector<std::string> lines = BatcherLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Shader/DefaultVS.shader"), std::string::npos) << lines[0];

    mStep->PreparePrograms();
    lines = BatcherLines();
    ASSERT_EQ(lines.size(), 2u) << "the vertex text is reported once";
    EXPECT_NE(lines[1].find("Shader/DefaultPS_Add.shader"), std::string::npos) << lines[1];
    EXPECT_TRUE(mStep->IsReady());
    mStep->PreparePrograms();
    EXPECT_EQ(BatcherLines().size(), 2u) << "nothing is built twice";
}

} // namespace

} // namespace NP2DSRenderStepShaderTestCases
