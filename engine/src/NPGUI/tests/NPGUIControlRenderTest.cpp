// Control drawing on a real GL context: what the pools record and when, what the batcher gets on
// frames where nothing changed, colour inheritance, the screen order and turned controls.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NPCamera.h"
#include "NPGUIControl.h"
#include "NPGUIControlFactory.h"
#include "NPGUIWindow.h"
#include "NPRender.h"
#include "TestSupport.h"

namespace NPGUIControlRenderTestCases {

namespace {

using Pixel = testsupport::GLTestContext::Pixel;

// Both scale parts are zero, so position and size are plain pixel offsets that do not depend on
// the parent's size.
void Place(NPGUIControl* c, float x, float y, float w, float h) {
    c->SetAcceptPTLS(true);
    c->SetAcceptSZLS(true);
    c->SetRenderPT(NPGUIUnitVec2(0.0f, x, 0.0f, y));
    c->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
}

// A control filled with its real colour.
NPGUIControl* Filled(NPGUIControl* parent, float x, float y, float w, float h, const NPColor& color) {
    // The raw pointer passes to the parent, which deletes it with the tree; with a null parent the
    // caller has to delete it. Because the control is added at the back, a control made later lies
    // behind its earlier siblings.
    auto* c = new NPGUIControl();
    if (parent != nullptr) {
        parent->AddChild(c, true);
    }
    Place(c, x, y, w, h);
    c->SetDrawColor(true);
    c->SetColor(color);
    return c;
}

// Draws a coloured rectangle into its fore and its tail pool, can hold its fore pool invalid, and
// counts the drawing events it raises.
class Painter : public NPGUIControl {
public:
    // Runs only while the fore pool is being recorded, so the pool that the draw utilities hand
    // out here is this control's own. Marking it invalid after the drawing makes the next frame
    // record again even though nothing on the control changed.
    void RenderFore() override {
        DrawColor(mForeRect, mForeColor);
        if (mHoldInvalid) {
            NP2DSRenderUtil::sInstance->GetRenderPool()->SetInvalid(true);
        }
    }
    void RenderTail() override { DrawColor(mTailRect, mTailColor); }
    // One event comes with each of the back, fore and tail pools, so a full recording adds 3 to
    // the counter and a replayed frame adds nothing.
    void OnEventRenderBack(NPGUIEventArgs&) override { ++mEvents; }
    void OnEventRenderFore(NPGUIEventArgs&) override { ++mEvents; }
    void OnEventRenderTail(NPGUIEventArgs&) override { ++mEvents; }

    NPRect mForeRect;
    NPColor mForeColor = NPColor::Blue;
    NPRect mTailRect;
    NPColor mTailColor = NPColor::Yellow;
    // Read at each recording of the fore pool. Changing it does not request a redraw by itself, so
    // it takes effect only at the next recording.
    bool mHoldInvalid = false;
    int mEvents = 0;
};

// The renderer, the batcher and the draw utilities on the test context; the screen is the whole
// test area, cleared black.
class NPGUIControlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(128, 128);
        ASSERT_NE(mContext, nullptr);
        // The renderer comes first, then the texture cache, the batcher and the draw utilities.
        // TearDown undoes them in the opposite order, so a new singleton must be added to both
        // lists at matching places.
        NPRender::Init();
        NPRender::sInstance->SetResolutionW(static_cast<uint32_t>(mContext->Width()));
        NPRender::sInstance->SetResolutionH(static_cast<uint32_t>(mContext->Height()));
        NPRender::SetViewport(0, 0, mContext->Width(), mContext->Height());
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        NP2DSTextureCache::Init();
        NP2DSRenderStep::Init();
        NP2DSRenderUtil::Init();
        mStep = NP2DSRenderStep::sInstance;
        ASSERT_TRUE(mStep->IsReady());
        NPRender::ResetFrameStats();
    }

    void TearDown() override {
        // The tree goes first, while the renderer, batcher and texture cache that its controls and
        // pools were used with still exist.
        mRoot.reset();
        NP2DSRenderUtil::ShutDown();
        NP2DSRenderStep::ShutDown();
        NP2DSTextureCache::ShutDown();
        NPRender::ShutDown();
    }

    // Renders the tree as a frame and returns that frame's counters; the batch is left unflushed.
    NPRenderStats Frame() {
        // The reset drops whatever an earlier Flush() counted, so batchFlushes in the result
        // covers only the flushes caused by rendering the tree itself.
        NPRender::ResetFrameStats();
        mRoot->Render();
        return NPRender::GetStats();
    }

    // Queued primitives reach the framebuffer only when the batch is flushed, so a test has to
    // call this before it reads pixels.
    void Flush() { mStep->RenderImmediate(); }
    // Takes the same coordinates that controls are placed with, so a probe can be worked out
    // directly from a control's rectangle.
    Pixel At(int x, int y) const { return mContext->ReadPixel(x, y); }

    // The fixture owns the window and the window owns its children. Calling this again deletes the
    // previous tree, and pointers into it then dangle.
    NPGUIWindow* NewWindow(float w, float h) {
        mRoot = std::make_unique<NPGUIWindow>();
        Place(mRoot.get(), 0.0f, 0.0f, w, h);
        return mRoot.get();
    }

    // Looks at the recorded vertex data and not at the screen, so a test can check the exact
    // colour and alpha bytes before any blending.
    static NP2DSRenderPool::Vertex FirstVertex(const NPGUIControl* c, NPGUIControl::RenderPoolKind kind) {
        const NP2DSRenderPool& pool = c->GetRenderPool(kind);
        EXPECT_GT(pool.GetElementCount(), 0u);
        // EXPECT_GT does not stop the test, so an empty pool must not be indexed; a zeroed vertex
        // is returned in its place.
        return pool.GetElementCount() > 0 ? pool.GetElement(0).vertices[0] : NP2DSRenderPool::Vertex{};
    }

    testsupport::GLTestContext* mContext = nullptr;
    NP2DSRenderStep* mStep = nullptr;
    std::unique_ptr<NPGUIWindow> mRoot;
};

bool Near(const Pixel& p, uint8_t r, uint8_t g, uint8_t b) {
    // The bytes are widened to int, so the difference can be negative without wrapping. Each
    // channel may be off by 2: for an expected 255, a read of 253 passes and 252 fails.
    auto close = [](int x, int y) { return x - y <= 2 && y - x <= 2; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

std::string ShowPixel(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

} // namespace

TEST_F(NPGUIControlRenderTest, IdleFrameOf200ControlsReplaysWithoutRecordingOrFlushing) {
    // The window and 199 filled 8 x 8 tiles.
    NPGUIWindow* window = NewWindow(128.0f, 128.0f);
    std::vector<NPGUIControl*> tiles;
    for (int i = 0; i < 199; ++i) {
        // Sixteen tiles fill a row of 128 pixels, so tile 20 lands in column 4 of row 1, at (32,
        // 8), and the last one, 198, at (48, 96). No two tiles overlap, so their order does not
        // affect the picture.
        tiles.push_back(Filled(window, static_cast<float>(8 * (i % 16)), static_cast<float>(8 * (i / 16)),
                               8.0f, 8.0f, i % 2 == 0 ? NPColor::Red : NPColor::Green));
    }

    const NPRenderStats first = Frame();
    // 200 controls with three pools each make 600 recordings. The window has its pools recorded
    // too but has no fill, which is why only 199 primitives are queued below.
    EXPECT_EQ(first.poolRecords, 3u * 200u);
    EXPECT_EQ(first.batchFlushes, 0u);
    // Has to be read before Flush(), which empties the batch.
    const uint16_t queued = mStep->GetPrimitiveCount();
    EXPECT_EQ(queued, 199);
    Flush();
    const std::vector<uint8_t> recorded = mContext->ReadAll();

    // Without this clear, an idle frame that drew nothing would leave the old pixels in place and
    // still pass the comparison.
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
    const NPRenderStats idle = Frame();
    EXPECT_EQ(idle.poolRecords, 0u);
    EXPECT_EQ(idle.batchFlushes, 0u);
    // An equal count shows that the replay queues every tile again from its stored pool, and that
    // the first frame's 199 were gone after the flush.
    EXPECT_EQ(mStep->GetPrimitiveCount(), queued);
    Flush();
    EXPECT_EQ(mContext->ReadAll(), recorded) << "the replayed frame differs from the recorded one";

    // One control changed: only its three pools are recorded again.
    tiles[5]->SetColor(NPColor::Blue);
    // Tile 5 covers x 40 to 48 in the top row, so its centre is (44, 4). Neither the window nor
    // the other tiles may be recorded again for its sake.
    EXPECT_EQ(Frame().poolRecords, 3u);
    Flush();
    EXPECT_TRUE(Near(At(5 * 8 + 4, 4), 0, 0, 255)) << ShowPixel(At(44, 4));

    // Turned controls flush the batch before and after themselves, also on idle frames.
    tiles[20]->SetAngle(NPVector3(0.0f, 30.0f, 0.0f));
    tiles[40]->SetAngle(NPVector3(10.0f, 0.0f, 0.0f));
    // Takes up any recording caused by the new angles, so that the next frame is a truly idle one.
    Frame();
    Flush();
    const NPRenderStats turned = Frame();
    EXPECT_EQ(turned.poolRecords, 0u);
    // Drawing runs from the back of the child list: tiles 198 to 41 are flushed before tile 40,
    // tile 40 on its own, tiles 39 to 21 before tile 20, and then tile 20. Tiles 19 to 0 stay
    // queued for the final Flush(), which is not counted here.
    EXPECT_EQ(turned.batchFlushes, 4u);
    Flush();
}

TEST_F(NPGUIControlRenderTest, ColourAndAlphaMultiplyDownTheTreeAndDisabledGreysTheSubtree) {
    NPGUIWindow* window = NewWindow(128.0f, 128.0f);
    // The window has no fill of its own, yet its alpha goes into every control below it: the white
    // panel gets 0.5 x 255 = 127.5, stored as 127.
    window->SetAlpha(0.5f);
    NPGUIControl* panel = Filled(window, 0.0f, 0.0f, 64.0f, 64.0f, NPColor::White);
    NPGUIControl* red = Filled(panel, 0.0f, 0.0f, 16.0f, 16.0f, NPColor::Red);
    red->SetAlpha(0.5f);
    NPGUIControl* inner = Filled(panel, 20.0f, 0.0f, 16.0f, 16.0f, NPColor(0.5f, 1.0f, 1.0f, 1.0f));
    NPGUIControl* leaf = Filled(inner, 0.0f, 0.0f, 8.0f, 8.0f, NPColor::White);
    Frame();
    Flush();

    struct Expect {
        const char* what;
        const NPGUIControl* control;
        uint8_t r, g, b, a;
    };
    auto check = [&](std::initializer_list<Expect> cases) {
        for (const Expect& e : cases) {
            // The fill made by SetDrawColor is recorded into the back pool, so its first vertex
            // carries the control's final colour.
            const NP2DSRenderPool::Vertex v = FirstVertex(e.control, NPGUIControl::kPoolBack);
            // Comparing int vectors makes a failure print all four channels as numbers; bytes
            // would print as characters.
            EXPECT_EQ((std::vector<int>{v.r, v.g, v.b, v.a}), (std::vector<int>{e.r, e.g, e.b, e.a}))
                << e.what;
        }
    };
    // 0.5 x 0.5 alpha = 0.25 -> 63 (bytes truncate); the tint's own alpha channel is not used.
    check({{"red at half alpha under a half-alpha window", red, 255, 0, 0, 63},
           {"tinted panel", inner, 127, 255, 255, 127},
           {"its child takes the tint", leaf, 127, 255, 255, 127}});

    // Disabling halves the colour channels and leaves alpha alone. The leaf's red goes from 0.5 to
    // 0.25, which is 63, while its green goes from 1 to 0.5, which is 127. Only the panel is
    // switched, but the colours are stored in the children's vertices, so the whole subtree has to
    // be recorded again.
    panel->SetEnable(false);
    Frame();
    Flush();
    check({{"disabled panel", panel, 127, 127, 127, 127},
           {"a red child of a disabled panel", red, 127, 0, 0, 63},
           {"a grandchild", leaf, 63, 127, 127, 127}});

    // The original values must come back exactly; a grey that was multiplied into the stored
    // colours would stay behind here.
    panel->SetEnable(true);
    Frame();
    Flush();
    check({{"enabled again", panel, 255, 255, 255, 127}, {"grandchild again", leaf, 127, 255, 255, 127}});
}

TEST_F(NPGUIControlRenderTest, ScreenOrderIsBackForeChildrenTailWithTheFrontChildOnTop) {
    NPGUIWindow* window = NewWindow(128.0f, 128.0f);
    auto* parent = new Painter();
    window->AddChild(parent);
    Place(parent, 0.0f, 0.0f, 128.0f, 64.0f);
    parent->SetDrawColor(true); // white back
    // The rectangles overlap on purpose. The fore one reaches x 40 and the red child starts at 20,
    // so (30, 10) tells child from fore; the tail one starts at x 70 inside the green child, which
    // ends at 80, so (75, 10) tells tail from child.
    parent->mForeRect = NPRect(0, 0, 40, 40);
    parent->mTailRect = NPRect(70, 0, 100, 20);
    // Added at the back: behindChild ends up behind frontChild in the child list.
    NPGUIControl* frontChild = Filled(parent, 40.0f, 0.0f, 40.0f, 40.0f, NPColor::Green);
    NPGUIControl* behindChild = Filled(parent, 20.0f, 0.0f, 40.0f, 40.0f, NPColor::Red);
    // Index 0 is the front of the child list, so the list runs opposite to the drawing order.
    ASSERT_EQ(parent->GetChildIndex(frontChild), 0);
    ASSERT_EQ(parent->GetChildIndex(behindChild), 1);
    // Both children cover x 40 to 60. Hit testing has to pick the one that is seen on top,
    // otherwise a click would go to a covered control.
    ASSERT_EQ(window->GetControlAtPosition(NPVector2(50.0f, 10.0f)), frontChild);

    Frame();
    Flush();
    struct Probe {
        const char* what;
        int x, y;
        uint8_t r, g, b;
    };
    // Except for the first, each probe sits where two or more layers overlap, so its colour names
    // the layer drawn last.
    for (const Probe& p :
         {Probe{"back alone", 110, 50, 255, 255, 255}, Probe{"fore over back", 10, 10, 0, 0, 255},
          Probe{"child over fore", 30, 10, 255, 0, 0},
          Probe{"front child over the one behind", 50, 10, 0, 255, 0},
          Probe{"tail over the children", 75, 10, 255, 255, 0},
          Probe{"child below the tail", 75, 30, 0, 255, 0}}) {
        EXPECT_TRUE(Near(At(p.x, p.y), p.r, p.g, p.b)) << p.what << ": " << ShowPixel(At(p.x, p.y));
    }
}

TEST_F(NPGUIControlRenderTest, InvalidPoolRecordsAgainEveryFrameUntilItStaysValid) {
    NPGUIWindow* window = NewWindow(128.0f, 128.0f);
    auto* painter = new Painter();
    window->AddChild(painter);
    Place(painter, 0.0f, 0.0f, 32.0f, 32.0f);
    painter->mForeRect = NPRect(0, 0, 8, 8);
    painter->mHoldInvalid = true;
    // Not checked, because this frame records the window's pools as well as the painter's. From
    // the next frame on only the painter is left.
    Frame();
    // Only the fore pool was marked invalid, but the control records all three of its pools
    // together.
    EXPECT_EQ(Frame().poolRecords, 3u);
    EXPECT_EQ(Frame().poolRecords, 3u);
    // Three frames so far with three events each.
    EXPECT_EQ(painter->mEvents, 9);

    painter->mHoldInvalid = false;
    // The previous recording still left the fore pool invalid, so one more recording is needed.
    // That one leaves it valid, and the frame after it replays.
    EXPECT_EQ(Frame().poolRecords, 3u);
    EXPECT_EQ(Frame().poolRecords, 0u);
    EXPECT_EQ(painter->mEvents, 12) << "drawing events come only with a recording";
    Flush();
}

TEST_F(NPGUIControlRenderTest, ChildOutsideItsClipAreaIsSkippedWithItsSubtree) {
    NPGUIWindow* window = NewWindow(128.0f, 128.0f);
    NPGUIControl* panel = Filled(window, 0.0f, 0.0f, 50.0f, 50.0f, NPColor::White);
    // Starts at x 60 while the panel ends at 50, so no part of it can show.
    NPGUIControl* outside = Filled(panel, 60.0f, 0.0f, 20.0f, 20.0f, NPColor::Red);
    Filled(outside, 0.0f, 0.0f, 10.0f, 10.0f, NPColor::Green);
    NPGUIControl* inside = Filled(panel, 10.0f, 0.0f, 20.0f, 20.0f, NPColor::Red);
    EXPECT_EQ(Frame().poolRecords, 3u * 3u) << "window, panel and the child inside";
    // A skipped control keeps its redraw request. If it were cleared here, the control would have
    // nothing recorded when it later came into view.
    EXPECT_TRUE(outside->NeedsRedraw());
    EXPECT_FALSE(inside->NeedsRedraw());
    Flush();
    // The point lies inside both the red control and its green child, so black proves that neither
    // was drawn.
    EXPECT_TRUE(Near(At(65, 5), 0, 0, 0)) << ShowPixel(At(65, 5));

    // Without clipping it draws where it lies.
    outside->SetAcceptClip(false);
    Frame();
    Flush();
    // Inside the red control, which spans 60 to 80, but past its 10 pixel green child, so red is
    // the expected colour.
    EXPECT_TRUE(Near(At(75, 15), 255, 0, 0)) << ShowPixel(At(75, 15));
}

TEST_F(NPGUIControlRenderTest, TurnedControlDrawsInPerspectiveAndRestoresProjectionAndDepthTest) {
    NPGUIWindow* window = NewWindow(128.0f, 128.0f);
    NPGUIControl* turned = Filled(window, 32.0f, 32.0f, 64.0f, 64.0f, NPColor::Red);
    // Puts the axis of the turn at the control's middle, x = 64, so both side edges move inwards.
    turned->SetPivot(NPVector2(0.5f, 0.5f));
    turned->SetAngle(NPVector3(0.0f, 40.0f, 0.0f));
    // In front of it, so drawn after it, flat.
    Filled(window, 0.0f, 110.0f, 16.0f, 16.0f, NPColor::Blue)->BringToFront();

    const NPRenderStats stats = Frame();
    // One flush before the turned control and one after it. The blue control is drawn later and
    // stays in the batch until Flush().
    EXPECT_EQ(stats.batchFlushes, 2u);
    Flush();

    // Turned about its vertical centre line, it is narrower than its 64 pixels: 64 / 2 x cos 40
    // about 24.5 on each side, the near half a little wider than the far one.
    EXPECT_TRUE(Near(At(64, 64), 255, 0, 0)) << ShowPixel(At(64, 64));
    // The left edge moves from 32 to about 39.5, so 42 is still covered and 34 no longer is. On
    // the right the edge moves from 96 to about 88.5, which leaves 93 black.
    EXPECT_TRUE(Near(At(42, 64), 255, 0, 0)) << ShowPixel(At(42, 64));
    EXPECT_TRUE(Near(At(34, 64), 0, 0, 0)) << "left edge pulled in: " << ShowPixel(At(34, 64));
    EXPECT_TRUE(Near(At(93, 64), 0, 0, 0)) << "right edge pulled in: " << ShowPixel(At(93, 64));
    // This control lands on its own pixels only if the pixel projection was put back before it was
    // drawn.
    EXPECT_TRUE(Near(At(8, 118), 0, 0, 255)) << "the flat control after it: " << ShowPixel(At(8, 118));

    // After it: depth test on, in the batcher and in GL at the last flush, and the pixel
    // projection with depth 0 to 1000.
    EXPECT_TRUE(mStep->GetZTest());
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    NPMatrix4x4 ortho;
    ortho.Ortho2D(128.0f, 128.0f, 0.0f, 1000.0f);
    EXPECT_EQ(NPRender::sInstance->GetCamera()->GetProjectionMatrix(), ortho);
}

TEST_F(NPGUIControlRenderTest, BackFrameOperationsRedrawAndTheFirstIsTheBackFrame) {
    NPGUIControl c;
    // Clearing the request before each operation means that a later NeedsRedraw() can only come
    // from that operation.
    c.ClearRedraw();
    EXPECT_EQ(c.GetBackFrame(), NPGUIFrameRef::Invalid);
    c.AddBackFrame(NPGUIFrameRefWrap(NPGUIFrameRef(1, 2), NPColor::Red));
    c.AddBackFrame(NPGUIFrameRefWrap(NPGUIFrameRef(3, 4), NPColor::Blue));
    EXPECT_TRUE(c.NeedsRedraw());
    EXPECT_EQ(c.GetBackFrame(), NPGUIFrameRef(1, 2));
    c.ClearRedraw();
    c.SetBackFrame(NPGUIFrameRef(5, 6));
    EXPECT_TRUE(c.NeedsRedraw());
    // Setting replaces the whole list, so both added frames are gone, and the new entry gets white
    // as its colour.
    ASSERT_EQ(c.GetBackFrameList().size(), 1u);
    EXPECT_EQ(c.GetBackFrameList()[0], NPGUIFrameRefWrap(NPGUIFrameRef(5, 6), NPColor::White));
    c.ClearRedraw();
    c.DelBackFrameAll();
    EXPECT_TRUE(c.NeedsRedraw());
    EXPECT_EQ(c.GetBackFrame(), NPGUIFrameRef::Invalid);
}

namespace {

// Counts its updates; may delete a sibling and add a new one from its own update.
class Updater : public NPGUIControl {
public:
    // The counter belongs to the test and is shared by all updaters, so it gives the total over
    // the tree, including controls that have been deleted since.
    explicit Updater(int* updates) : mUpdates(updates) {}
    void UpdateSelf(float) override {
        ++*mUpdates;
        if (mAddTo != nullptr) {
            mAddTo->AddChild(new Updater(mUpdates), true);
            // Cleared so that only the first update adds a sibling. The new updater starts with
            // both pointers null and does nothing but count.
            mAddTo = nullptr;
        }
        if (mVictim != nullptr) {
            // The victim is deleted directly while its parent is still going through its children,
            // so the parent's loop must notice that the child is gone.
            delete mVictim;
            mVictim = nullptr;
        }
    }
    int* mUpdates;
    NPGUIControl* mVictim = nullptr;
    NPGUIControl* mAddTo = nullptr;
};

} // namespace

// The first frame a page is drawn reads the frame files its layout names, those of its hidden
// controls included; later frames read nothing more.
TEST_F(NPGUIControlRenderTest, APageReadsItsLayoutsFrameFilesOnItsFirstDrawnFrame) {
    testsupport::FileSandbox sandbox;
    // The layout below names control classes, which have to be registered before it is loaded.
    NPGUIControlFactory::RegisterAll();
    NP2DSFrameFileMgr::Init();
    // This only registers the sprite file under id 9, the Resfile the layout refers to; nothing is
    // loaded by it.
    const uint32_t later = NP2DSFrameFileMgr::sInstance->AddFile(9, "Sprite/", "b.npSprite");
    sandbox.Bundle().Write("Sprite/b.npSprite", "<ImageFile/><FrameList/>");
    sandbox.Bundle().Write("UI/Page.npLayout", R"(<Window ID="4294967295" Name="Main"><Children>
<NPGUIPanel Name="later"><Visible>False</Visible>
<BackFrameRoot><BackFrame><Frame Resfile="9" Frameid="0"/></BackFrame></BackFrameRoot></NPGUIPanel>
</Children></Window>)");
    NPGUIWindow* page = NewWindow(64.0f, 64.0f);
    ASSERT_TRUE(page->LoadXmlFile("UI/Page.npLayout"));
    // Loading the layout creates the controls but leaves the file pending until the page is drawn.
    EXPECT_EQ(NP2DSFrameFileMgr::sInstance->GetLoadedFile(later), nullptr);
    Frame();
    // The panel naming the file is invisible, so this load cannot have come from drawing it.
    EXPECT_NE(NP2DSFrameFileMgr::sInstance->GetLoadedFile(later), nullptr);
    EXPECT_TRUE(page->GetPendingFrameFiles().empty());
    Flush();
    // The page is deleted before the frame file manager that it used. The manager is shut down
    // here because the fixture's TearDown does not know about it.
    mRoot.reset();
    NP2DSFrameFileMgr::ShutDown();
}

TEST(NPGUIControlUpdateTest, ChildrenRemovedDuringTheUpdateAreSkippedAndAddedOnesWait) {
    int updates = 0;
    NPGUIControl root;
    auto* first = new Updater(&updates);
    auto* doomed = new Updater(&updates);
    auto* hidden = new Updater(&updates);
    root.AddChild(first, true);
    root.AddChild(doomed, true);
    root.AddChild(hidden, true);
    hidden->SetVisible(false);
    first->mVictim = doomed;
    first->mAddTo = &root; // added before the deletion, so it cannot take the deleted one's address

    root.Update(0.033f);
    EXPECT_EQ(updates, 1) << "only the first: the deleted one is skipped, the new one waits";
    // The first and the hidden updater plus the one just added; the deleted one has left the list.
    ASSERT_EQ(root.GetChildren().size(), 3u);
    root.Update(0.033f);
    // The second pass adds two, from the first updater and the new one. The hidden control is
    // still not updated.
    EXPECT_EQ(updates, 3);
}

} // namespace NPGUIControlRenderTestCases
