#pragma once

#include <cstdint>
#include <string>

#include "FeedBackGUIDesign.h"

struct NuboFeedbackResult;

namespace HalvornGame {

// The target of the success box's button: closes the feedback page, whatever the answer.
struct _Functor {
    void invoke(int32_t code, void* userData) const;
};

// The feedback page: the player types a message to the game's operators, which goes out through
// the messaging platform's feedback service with the account and the device's facts in front of
// it. The page tells of success only once the service says the message went out.
class FeedBackGUIImpl : public ::FeedBackGUIDesign {
public:
    NP_DECLARE_RTTI

    // The product the feedback service files the message under.
    static constexpr const char* kProductName = "Halvorn";
    // A message needs at least this many bytes of text.
    static constexpr size_t kMinTextBytes = 2;
    // The device facts are read into buffers of this size.
    static constexpr int32_t kDeviceFactBytes = 128;

    FeedBackGUIImpl();
    ~FeedBackGUIImpl() override;

    // The design's binding, then the contact of the player's platform and the box's text size.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    // The window's show, then an empty box and the web buttons anew.
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventEditBoxTextChanged(NPGUIEventArgs& args) override;

    // Checks the typed text and sends it; a text under kMinTextBytes is refused with a message.
    void SendFeedBack();

    // The message the operators get, in their format: "FeedBack:" + account + " platform: Zimo"
    // or " platform: Ostrell" + " device: iOS, software " + system version + " hardware " +
    // model + text.
    static std::string BuildMessage(const std::string& account, int32_t platform, const std::string& softVer,
                                    const std::string& hardVer, const std::string& text);
    // What the player typed, in UTF-8 (without the line feed the box keeps at its end).
    std::string TypedText() const;
    // The characters still allowed, in the units the box counts its maximum in.
    int64_t RemainingLength() const;

    // The service's answer to a message sent from the page: it needs nothing of the page, which
    // may be gone by then.
    static void OnFeedbackResult(const NuboFeedbackResult& result);

private:
    void UpdateRemain();
    void ShowPlatformContact();
    void ScaleBoxText();
};

} // namespace HalvornGame
