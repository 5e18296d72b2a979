/*
 * Fills a scrolling list with question and answer rows when the page loads, scrolls it to a chosen
 * row and leaves the page on the back button. Loading runs the base binding, then hands the help
 * texts to BuildRows, which clones a source row per pair, sizes its labels with TextHeight and
 * stacks the rows downward. SetTextScrollValue adds up the heights kept in mRows, so it needs the
 * rows built first.
 */
#include "QAndAGUIImpl.h"

#include <algorithm>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "NPFontImpl.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIScrollPanel.h"
#include "NPRect.h"
#include "QAndAConfig.h"
#include "RunEventPost.h"
#include "r3aLog.h"

NPGUIWindow* QAndAGUIDesign::Create() {
    return new HalvornGame::QAndAGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(QAndAGUIImpl, ::QAndAGUIDesign)

QAndAGUIImpl::~QAndAGUIImpl() {
    ClearOwner();
}

void QAndAGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    // The base call has to come first: BuildRows gives up while the list is still unbound.
    QAndAGUIDesign::OnLoadChildren(args);
    const QAndAConfig* config = ConfigCenter::self != nullptr ? ConfigCenter::self->GetQAndAConfig() : nullptr;
    if (config != nullptr) {
        BuildRows(config->GetQA());
    }
}

float QAndAGUIImpl::TextHeight(NPGUILabel* answer) {
    const NPVector2 size = answer->GetRenderRealSZ();
    if (NPFontImpl::sInstance == nullptr || answer->GetText().empty()) {
        return size.y;
    }
    // The text is laid out in the label's own pixels at its drawn font; the label is drawn at
    // its render scale, which the font size already carries.
    const float scale = answer->GetRenderRealScale().x > 0.0f ? answer->GetRenderRealScale().x : 1.0f;
    // A label 200 wide at scale 1.5 is measured 300 wide, and a result of 90 is divided back to 60
    // label units. The huge area height leaves the width as the only limit.
    const int32_t width = static_cast<int32_t>(size.x * scale);
    const NPRect area(0, 0, width, INT32_MAX / 2);
    const int32_t height = NPFontImpl::sInstance->MearsureSizeH(answer->GetText(), answer->GetRealFontInfo(),
                                                                answer->GetRealFontDraw(), area, false);
    return static_cast<float>(height) / scale;
}

void QAndAGUIImpl::BuildRows(const std::vector<std::string>& texts) {
    if (mScrPanBG == nullptr || texts.empty()) {
        return;
    }
    // The model row may sit in the list that is emptied: a copy of it, kept for later builds,
    // stands in for a missing template.
    if (mRowModel == nullptr && mModelRow != nullptr) {
        mRowModel.reset(mModelRow->Clone(this));
    }
    // Emptying the list would leave this pointer dangling, so it is dropped first; the copy above
    // was taken while the row still existed.
    if (mModelRow != nullptr && mScrPanBG->WasDescendant(mModelRow)) {
        mModelRow = nullptr;
    }
    NPGUIControl* source = NPGUIPanel::sGetTemplate(kRowTemplate);
    if (source == nullptr) {
        source = mRowModel.get();
    }
    mScrPanBG->DelChildren();
    mRows.clear();
    float nextY = 0.0f;
    // Five texts give rows from indexes 0 and 2; index 4 has no partner and ends the loop.
    for (size_t i = 0; source != nullptr && i + 1 < texts.size(); i += 2) {
        NPGUIControl* row = source->Clone(this);
        if (row == nullptr) {
            break;
        }
        row->SetTemplate(false);
        row->SetVisible(true);
        mScrPanBG->AddChild(row);
        auto* question = NPDynamicCast<NPGUILabel>(row->RecChildByName(kQuestionLabel));
        auto* answer = NPDynamicCast<NPGUILabel>(row->RecChildByName(kAnswerLabel));
        // A question longer than its line takes more lines; the answer moves down by as much.
        float questionGrowth = 0.0f;
        if (question != nullptr) {
            question->SetTextA(texts[i]);
            const float height = TextHeight(question);
            if (height > question->GetRenderRealSZ().y) {
                questionGrowth = height - question->GetRenderRealSZ().y;
                question->SetRenderRealH(height);
            }
        }
        if (answer != nullptr) {
            answer->SetTextA(texts[i + 1]);
            if (questionGrowth > 0.0f) {
                answer->SetRenderRealY(answer->GetRenderRealPT().y + questionGrowth);
            }
            const float height = TextHeight(answer);
            answer->SetRenderRealH(height);
            // The answer's y is read after its move, so the row covers a grown question too: a
            // question of 30 that needs 50 moves an answer from 40 to 60, and an answer 100 high
            // makes the row 160.
            row->SetRenderRealH(height + answer->GetRenderRealPT().y);
        }
        // The first row keeps the y it was cloned with and sets the start for the rest: at y 5 and
        // 160 high, it puts the second row at 175.
        if (mRows.empty()) {
            nextY = row->GetRenderRealPT().y;
        } else {
            row->SetRenderRealY(nextY);
        }
        nextY += row->GetRenderRealSZ().y + kRowGap;
        mRows.push_back(row);
    }
    mScrPanBG->UpdateInvalid();
    r3aLog("QAndA: %zu rows from %zu texts", mRows.size(), texts.size());
}

void QAndAGUIImpl::SetTextScrollValue(int32_t n) {
    if (mScrPanBG == nullptr) {
        return;
    }
    float offset = 0.0f;
    // For n = 2, rows of 80 and 120 give 90 + 130 = 220, cut to 150 if that is the range. A
    // negative n scrolls to 0.
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(mRows.size()); ++i) {
        offset += mRows[static_cast<size_t>(i)]->GetRenderRealSZ().y + kRowGap;
    }
    // The list scrolls softly past its ends under a finger; set from here it stops at its end.
    mScrPanBG->UpdateInvalid();
    const int32_t range = std::max(mScrPanBG->GetVScrollRange(), 0);
    mScrPanBG->SetVScrollValue(std::min(static_cast<int32_t>(offset), range));
    r3aLog("QAndA: scrolled to row %d, %d of %d pixels", static_cast<int>(n),
           static_cast<int>(mScrPanBG->GetVScrollValue()), static_cast<int>(mScrPanBG->GetVScrollRange()));
}

void QAndAGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    QAndAGUIDesign::OnEventButtonClick(args);
    // Without the null test, a null sender would match a back button the layout lacks.
    if (args.sender != nullptr && args.sender == mBtnBack) {
        MenuDirectShowData data{MENU_DIRECT_QA, nullptr};
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &data);
    }
}

} // namespace HalvornGame
