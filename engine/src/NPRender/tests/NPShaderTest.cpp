/*
 * Tests the path from shader text to drawn pixels: semantic names become attribute ids, shaders
 * compile from text or files, programs link and relink, and a mesh feeds its vertex elements to
 * the attributes. The semantic ids are the shared key, since both a program's attributes and a
 * mesh's bindings are found through them. Apart from the name table, the tests need the fixture's
 * GL context, because compiling and linking call GL. The file tests also build a sandbox of bundle
 * and home folders before loading anything.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "NPRenderTestScene.h"
#include "NPSemantic.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NPShaderTestCases {

namespace {

using namespace rendertest;

// One row of the name table. The index is passed on only when withIndex is set; otherwise the name
// alone must give the id, and -1 stands for a name that is not accepted.
struct SemanticCase {
    const char* name;
    uint32_t index;
    bool withIndex;
    int32_t id;
};

class SemanticNames : public ::testing::TestWithParam<SemanticCase> {};

TEST_P(SemanticNames, GiveTheirIds) {
    const SemanticCase& c = GetParam();
    const int32_t id = c.withIndex ? NPSemantic::NameToGUID(c.name, c.index) : NPSemantic::NameToGUID(c.name);
    EXPECT_EQ(id, c.id) << c.name << " " << c.index;
}

// Texture coordinates take ids 4 to 13, so TEXCOORD with index 3 gives 4 + 3 = 7 and index 10 is
// rejected. The digit must come either in the name or as the index: bare TEXCOORD without an index
// fails, and so does TEXCOORD0 with one. POSITION ignores its index, and matching is
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Table, SemanticNames,
    ::testing::Values(SemanticCase{"POSITION", 0, false, 0}, SemanticCase{"TANGENT", 0, false, 3},
                      SemanticCase{"TEXCOORD0", 0, false, 4}, SemanticCase{"TEXCOORD9", 0, false, 13},
                      SemanticCase{"BLENDINDICES", 0, false, 14}, SemanticCase{"COLOR", 0, false, 16},
                      SemanticCase{"INDEX", 0, false, 17}, SemanticCase{"USER", 0, false, 22},
                      SemanticCase{"texcoord0", 0, false, -1}, SemanticCase{"TEXCOORD", 0, false, -1},
                      SemanticCase{"TEXCOORD", 3, true, 7}, SemanticCase{"TEXCOORD", 9, true, 13},
                      SemanticCase{"TEXCOORD", 10, true, -1}, SemanticCase{"POSITION", 5, true, 0},
                      SemanticCase{"TEXCOORD0", 0, true, -1}, SemanticCase{"Color", 0, true, -1}));

class ShaderProgram : public RenderFixture {};

TEST_F(ShaderProgram, AttributesLandAtTheirSemanticIds) {
    // Uses every varying, so the linker keeps all three attributes active.
    const char* modulate = R"(
precision mediump float;
varying mediump vec2 texcoord0;
varying lowp vec4 color;
uniform sampler2D texture0;
void main() { gl_FragColor = texture2D(texture0, texcoord0) * color; }
)";
    std::unique_ptr<NPShaderProgram> program(MakeProgram(kVertexShader, modulate));
    ASSERT_TRUE(program->IsLinked());
    // Walks every id, so an attribute filed under a wrong id fails as well as a missing one. The
    // three expected ids are POSITION, TEXCOORD0 and COLOR.
    for (int32_t id = 0; id < NPSemantic::Count; ++id) {
        const bool expected = id == 0 || id == 4 || id == 16;
        EXPECT_EQ(program->GetAttr(id) != nullptr, expected) << id;
    }
    EXPECT_EQ(program->GetAttr(NPSemantic::Color), program->GetAttr("COLOR"));
    EXPECT_NE(program->GetUnif("matrixMVP"), nullptr);
}

// GL may report active uniforms in any order, so the test follows the program's own list instead
// of assuming that "first" gets unit 0. Other uniforms, such as matrixMVP, are skipped without
// advancing the count.
TEST_F(ShaderProgram, SamplersAreTiedToUnitsInReportedOrder) {
    const char* twoSamplers = R"(
precision mediump float;
varying mediump vec2 texcoord0;
uniform sampler2D first;
uniform sampler2D second;
void main() { gl_FragColor = texture2D(first, texcoord0) + texture2D(second, texcoord0); }
)";
    std::unique_ptr<NPShaderProgram> program(MakeProgram(kVertexShader, twoSamplers));
    GLint expectedUnit = 0;
    for (NPShaderProgramUnif* unif : program->GetUnifList()) {
        if (unif == program->GetUnif("first") || unif == program->GetUnif("second")) {
            GLint unit = -1;
            // Reads the value stored in the linked program, which shows that the unit was really
            // sent to GL.
            glGetUniformiv(program->GetProgram(), unif->GetLocation(), &unit);
            EXPECT_EQ(unit, expectedUnit++);
        }
    }
    // Guards against a loop that matched nothing and so checked nothing.
    EXPECT_EQ(expectedUnit, 2);
}

TEST_F(ShaderProgram, ReplacingAShaderRelinksOnTheNextBind) {
    std::unique_ptr<NPShaderProgram> program(MakeProgram(kVertexShader, kTextureShader));
    // The GL name is saved before the swap, as the old shader cannot be asked for it afterwards.
    // GL keeps a deleted shader alive while it is attached to a program, so glIsShader turning
    // false proves that it was detached too.
    const GLuint oldShader = program->GetPShader()->GetShader();
    auto* colour = new NPPShader();
    ASSERT_TRUE(colour->CompilerFromText(kColorShader));
    program->SetPShader(colour);
    EXPECT_FALSE(program->IsLinked());
    EXPECT_FALSE(glIsShader(oldShader)) << "the replaced shader object is deleted";
    EXPECT_EQ(program->GetAttr(NPSemantic::Position), nullptr);
    EXPECT_TRUE(program->GetUnifList().empty());
    // Setting the current shader again must not run the replacement path, which would delete the
    // shader still in use.
    program->SetPShader(colour); // the same shader: nothing changes
    EXPECT_EQ(program->GetPShader(), colour);

    // Binding does the pending link and rebuilds the lookups: COLOR is now read and so becomes
    // active, while texture0 disappears with the old pixel shader.
    program->DoBind();
    EXPECT_TRUE(program->IsLinked());
    EXPECT_NE(program->GetAttr(NPSemantic::Color), nullptr);
    EXPECT_EQ(program->GetUnif("texture0"), nullptr);
    program->UnBind();
}

// A failed link must not stick: once the broken vertex shader is swapped for one that compiles,
// the same program object links.
TEST_F(ShaderProgram, FailedLinkIsRetried) {
    auto* broken = new NPVShader();
    EXPECT_FALSE(broken->CompilerFromText("this is not GLSL"));
    EXPECT_FALSE(broken->IsCompiled());
    auto* ps = new NPPShader();
    ASSERT_TRUE(ps->CompilerFromText(kColorShader));
    NPShaderProgram program;
    program.SetVShader(broken);
    program.SetPShader(ps);
    EXPECT_FALSE(program.DoLink());
    auto* fixed = new NPVShader();
    ASSERT_TRUE(fixed->CompilerFromText(kVertexShader));
    program.SetVShader(fixed);
    EXPECT_TRUE(program.DoLink());
}

// A shader drawing its vertex colour, fed through bindings whose element order differs from the
// shader's attribute order: only the semantic names connect them.
TEST_F(ShaderProgram, VertexElementsReachAttributesBySemantic) {
    const char* colourFirst = R"(
attribute vec4 COLOR;
attribute vec4 POSITION;
uniform mat4 matrixMVP;
varying lowp vec4 color;
void main() { gl_Position = matrixMVP * POSITION; color = COLOR / 255.0; }
)";
    std::unique_ptr<NPShaderProgram> program(MakeProgram(colourFirst, kColorShader));
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(program.get()));
    // The vertex shader divides the bytes by 255, and writing to an 8-bit target scales them back,
    // so 128 is expected to return as exactly 128.
    const uint8_t teal[4] = {0, 128, 128, 255};
    VertexSource quad =
        MakeVertices(Quad(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight), teal));
    quad.ref->SetBinding(1, "NOTASEMANTIC", 0); // the texture coordinate has no taker here
    mesh->AddMBufferRef(quad.ref);
    mesh->Update(0);
    mesh->Render();
    // Matching by position would feed the vertex coordinates into COLOR, the first attribute
    // declared, and the quad would not come out teal.
    EXPECT_EQ(At(mWidth / 2, mHeight / 2), (Pixel{0, 128, 128, 255}));
}

// Shader files are read through the file layer with the update folder: an updated copy wins,
// and the text ends at the first zero byte.
TEST_F(ShaderProgram, FilesComeThroughTheUpdateOverlay) {
    testsupport::FileSandbox sandbox(false);
    // The zero byte is added as a one-character string because appending a "\0" literal would stop
    // at its terminator and add nothing.
    std::string withZero =
        std::string(kColorShader) + std::string(1, '\0') + "garbage that would not compile";
    sandbox.Bundle().Write("Shader/Zero.shader", withZero);
    // The bundled copy cannot compile, so a successful compile below proves that the text came
    // from the update folder.
    sandbox.Bundle().Write("Shader/Updated.shader", "not GLSL at all");
    sandbox.Home().Write("Library/Caches/Upgrade/Shader/Updated.shader", kColorShader);
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Shader/Updated.shader\n");
    // Runs after the files and the list naming the updated path are in place.
    r3aFileInit();

    NPPShader zero;
    EXPECT_TRUE(zero.CompilerFromFile("Shader/Zero.shader")) << zero.GetInfoLog();
    NPPShader updated;
    EXPECT_TRUE(updated.CompilerFromFile("Shader/Updated.shader")) << updated.GetInfoLog();
    NPPShader missing;
    EXPECT_FALSE(missing.CompilerFromFile("Shader/None.shader"));
    EXPECT_FALSE(missing.IsCompiled());
}

// The shipped pixel shader of off-screen passes compiles and links with the batcher's vertex
// shader, whose varying it reads.
TEST_F(ShaderProgram, ShippedPassShaderCompiles) {
    // ctest names the source tree; run by hand, the tree is found from this file's own path.
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    // For a path such as /work/tree/engine/src/NPRender/tests/NPShaderTest.cpp the erase leaves
    // /work/tree. The path has to contain that folder part, as erase throws when rfind finds
    // nothing.
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/engine/src/NPRender/tests/"));
    }
    testsupport::FileSandbox sandbox(false);
    // Copies the shipped files unchanged into the sandbox bundle, so that CompilerFromFile loads
    // them by the same relative names.
    for (const char* name : {"Shader/DefaultPS.shader", "Shader/DefaultVS.shader"}) {
        std::ifstream in(root + "/assets/" + name, std::ios::binary);
        ASSERT_TRUE(in.good()) << name;
        std::stringstream text;
        text << in.rdbuf();
        sandbox.Bundle().Write(name, text.str());
    }
    auto* vs = new NPVShader();
    auto* ps = new NPPShader();
    ASSERT_TRUE(vs->CompilerFromFile("Shader/DefaultVS.shader")) << vs->GetInfoLog();
    ASSERT_TRUE(ps->CompilerFromFile("Shader/DefaultPS.shader")) << ps->GetInfoLog();
    NPShaderProgram program;
    program.SetVShader(vs);
    program.SetPShader(ps);
    EXPECT_TRUE(program.DoLink()) << program.GetInfoLog();
    // Only active uniforms are reported after a link, so finding texture0 shows that the pixel
    // shader really samples it.
    EXPECT_NE(program.GetUnif("texture0"), nullptr);
}

} // namespace

} // namespace NPShaderTestCases
