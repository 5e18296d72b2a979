#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GLTestContext.h"
#include "NPCamera.h"
#include "NPMathWrap.h"
#include "NPMesh.h"
#include "NPNode.h"
#include "NPPixelBuffer.h"
#include "NPRender.h"
#include "NPTexture.h"

namespace NPRenderTreeTestCases {

namespace {

// Counts destructions so that subtree ownership shows.
class CountedObject : public NPRenderObject {
public:
    explicit CountedObject(int* deaths) : mDeaths(deaths) {}
    ~CountedObject() override { ++*mDeaths; }

private:
    int* mDeaths;
};

void ExpectPoint(const NPVector3& actual, float x, float y, float z) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
    EXPECT_NEAR(actual.z, z, 1e-4f);
}

TEST(NPRenderTree, SetParentMovesOutOfTheOldListOnly) {
    NPNode a;
    NPNode b;
    auto* child = new NPRenderObject();
    b.AddChild(child);
    ASSERT_EQ(b.GetChildCount(), 1u);

    child->SetParent(&a); // leaves B's list, joins no list
    EXPECT_EQ(child->GetParent(), &a);
    EXPECT_EQ(b.GetChildCount(), 0u);
    EXPECT_EQ(a.GetChildCount(), 0u);

    b.AddChild(child);
    child->SetParent(&b); // B again: it leaves B's list
    EXPECT_EQ(b.GetChildCount(), 0u);
    EXPECT_EQ(child->GetParent(), &b);

    b.AddChild(child);
    child->SetParent(nullptr); // null only clears the pointer
    EXPECT_EQ(child->GetParent(), nullptr);
    ASSERT_EQ(b.GetChildCount(), 1u);
    EXPECT_EQ(b.GetChild(0), child);
    // B still owns it and deletes it.
}

TEST(NPRenderTree, DeletingANodeDeletesItsSubtree) {
    int deaths = 0;
    auto* root = new NPNode();
    auto* inner = new NPNode();
    root->AddChild(inner);
    inner->AddChild(new CountedObject(&deaths));
    inner->AddChild(new CountedObject(&deaths));
    auto* kept = new CountedObject(&deaths);
    root->AddChild(kept);
    EXPECT_TRUE(root->RemoveChild(kept)); // taken out without deleting
    EXPECT_EQ(kept->GetParent(), nullptr);
    delete root;
    EXPECT_EQ(deaths, 2);
    delete kept;
    EXPECT_EQ(deaths, 3);
}

TEST(NPRenderTree, LookupsPreferDescendants) {
    NPNode root;
    root.SetName("same");
    auto* first = new NPNode();
    auto* deep = new NPRenderObject();
    deep->SetName("same");
    first->AddChild(deep);
    auto* later = new NPRenderObject();
    later->SetName("same");
    root.AddChild(first);
    root.AddChild(later);
    auto* mesh = new NPMesh();
    root.AddChild(mesh);

    EXPECT_EQ(root.GetObjectByName("same"), deep);
    EXPECT_EQ(root.GetObjectByName("none"), nullptr);
    later->SetName("other");
    deep->SetName("other");
    EXPECT_EQ(root.GetObjectByName("same"), &root);

    std::vector<NPRenderObject*> nodes;
    root.GetObjectByType(&NPNode::sRTTI, nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], first); // descendants precede the node
    EXPECT_EQ(nodes[1], &root);
    // Exact record only: the mesh (a node by class) is not listed as a node.
    std::vector<NPRenderObject*> meshes;
    root.GetObjectByType(&NPMesh::sRTTI, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0], mesh);
}

TEST(NPRenderTree, TypeRecordsKeepTheirNamedParents) {
    EXPECT_EQ(NPCamera::sRTTI.GetParent(), &NPRenderObject::sRTTI);
    EXPECT_EQ(NPMesh::sRTTI.GetParent(), &NPRenderObject::sRTTI);
    EXPECT_EQ(NPTexture::sRTTI.GetParent(), &NPObjectRef::sRTTI);
    EXPECT_EQ(NPNode::sRTTI.GetParent(), &NPRenderObject::sRTTI);
    EXPECT_EQ(NPRenderObject::sRTTI.GetParent(), &NPObjectNEK::sRTTI);
}

// Final matrix = parent's final x world x local, checked on points against values worked out by
// hand: parent moved to (10, 20) and scaled by 2; child turned 90 degrees about z (x onto y) in
// its world transform and moved 5 along x in its local one.
TEST(NPRenderTree, FinalMatrixIsParentTimesWorldTimesLocal) {
    NPNode parent;
    parent.GetWorldTransform().SetTranslation(NPVector3(10, 20, 0));
    parent.GetLocalTransform().SetScale(NPVector3(2, 2, 1));
    auto* child = new NPNode();
    parent.AddChild(child);
    NPQuaternion quarter;
    quarter.FmAxisAngle(0, 0, 1, NPMathWrap::PIHalf);
    child->GetWorldTransform().SetRotation(quarter);
    child->GetLocalTransform().SetTranslation(NPVector3(5, 0, 0));
    auto* grandchild = new NPRenderObject();
    grandchild->GetLocalTransform().SetScale(NPVector3(3, 1, 1));
    child->AddChild(grandchild);
    child->SetVisible(false); // invisible nodes are updated all the same

    parent.Update(0.016f);

    // Child: (0,0) -> local (5,0) -> turned (0,5) -> scaled (0,10) -> moved (10,30).
    ExpectPoint(child->GetFinalMatrix() * NPVector3(0, 0, 0), 10, 30, 0);
    // (1,0) -> (6,0) -> (0,6) -> (0,12) -> (10,32).
    ExpectPoint(child->GetFinalMatrix() * NPVector3(1, 0, 0), 10, 32, 0);
    // Grandchild: (1,0) -> (3,0) -> then the child's chain: (8,0) -> (0,8) -> (0,16) -> (10,36).
    ExpectPoint(grandchild->GetFinalMatrix() * NPVector3(1, 0, 0), 10, 36, 0);

    ExpectPoint(child->GetFinalScale(), 2, 2, 1);
    ExpectPoint(grandchild->GetFinalScale(), 6, 2, 1);
    const NPQuaternion& r = grandchild->GetFinalRotation();
    EXPECT_NEAR(r.w, quarter.w, 1e-6f);
    EXPECT_NEAR(r.z, quarter.z, 1e-6f);
}

TEST(NPRenderTree, CloneCopiesVisibilityAndTransformsOnly) {
    NPRenderObject source;
    source.SetName("source");
    source.SetVisible(false);
    source.GetLocalTransform().SetTranslation(NPVector3(1, 2, 3));
    source.GetWorldTransform().SetScale(NPVector3(4, 4, 4));
    NPRenderObject copy;
    copy.SetName("copy");
    copy.Clone(&source);
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_EQ(copy.GetName(), "copy");
    EXPECT_FALSE(copy.GetLocalTransform().IsDirty());
    EXPECT_EQ(copy.GetLocalTransform().GetMatrix(), source.GetLocalTransform().GetMatrix());
    EXPECT_EQ(copy.GetWorldTransform().GetScale(), NPVector3(4, 4, 4));

    NPRenderObject untouched;
    NPPixelBuffer notRenderable(1, 1, NPPixelFormat::RGBA8888);
    untouched.Clone(&notRenderable);
    EXPECT_TRUE(untouched.IsVisible());
}

TEST(NPRenderTree, DefaultCameraProjectsRenderPixels) {
    ASSERT_NE(testsupport::GLTestContext::Get(64, 64), nullptr);
    NPRender::Init();
    ASSERT_NE(NPRender::sInstance, nullptr);
    EXPECT_EQ(NPRender::sInstance->GetResolutionW(), 480u);
    EXPECT_EQ(NPRender::sInstance->GetResolutionH(), 320u);
    NPCamera* camera = NPRender::sInstance->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera, NPCamera::sDefault2DCamera);

    NPRender::sInstance->SetResolutionW(960);
    NPRender::sInstance->SetResolutionH(640);
    const NPMatrix4x4& projection = camera->GetProjectionMatrix();
    ExpectPoint(projection * NPVector3(0, 0, 0), -1, 1, -1);
    ExpectPoint(projection * NPVector3(960, 640, 0), 1, -1, -1);
    ExpectPoint(projection * NPVector3(480, 320, -1000), 0, 0, 1);

    // The view matrix follows the camera's own position: the eye lands on the origin.
    camera->GetLocalTransform().SetTranslation(NPVector3(100, 50, 10));
    camera->Update(0);
    ExpectPoint(camera->GetViewMatrix() * NPVector3(100, 50, 10), 0, 0, 0);

    NPRender::ShutDown();
    EXPECT_EQ(NPRender::sInstance, nullptr);
    EXPECT_EQ(NPCamera::sDefault2DCamera, nullptr);
}

} // namespace

} // namespace NPRenderTreeTestCases
