/*
 * Plays both ends of the talk between the game and the Ostrell app and checks what passes between
 * them. An AppListener stands in for the app and collects the URLs that the library opens, while a
 * Recorder is the delegate that keeps what the library delivers. Outgoing requests are checked as
 * URLs or as records on a pasteboard; incoming ones are laid on a pasteboard and announced by a
 * URL, or carried whole in a login URL. A Scene comes first wherever pasteboards, schemes or the
 * system version matter, and the app id must be registered before sending or receiving. The
 * remaining tests cover the shared registry of apps and some lookup and text helpers.
 */
#include "OstrellApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostBinaryPlist.h"
#include "HostPlist.h"
#include "HostBundleInfo.h"
#include "HostPasteboard.h"
#include "HostURLRegistry.h"
#include "OstrellTestSupport.h"
#include "OstrellTransport.h"
#include "TestSupport.h"

namespace OstrellApiTestCases {

namespace {

using host::PlistValue;
using namespace ostrell;
using namespace ostrelltest;

// Keeps copies of what the library delivers, so a test can inspect it after the handling call has
// returned and need not know how long the referenced object lives. The types whose own fields
// matter are copied as themselves; the others are cut down to their base, which still holds openID
// or errCode.
struct Recorder : OstrellApiDelegate {
    std::vector<std::unique_ptr<BaseReq>> reqs;
    std::vector<std::unique_ptr<BaseResp>> resps;
    void onReq(const BaseReq& req) override {
        if (const auto* show = dynamic_cast<const ShowMessageFromOstrellReq*>(&req)) {
            reqs.push_back(std::make_unique<ShowMessageFromOstrellReq>(*show));
        } else if (dynamic_cast<const LaunchFromOstrellReq*>(&req) != nullptr) {
            // The static_cast rests on the dynamic_cast in the condition just above; without that
            // check it would be undefined for another request type.
            reqs.push_back(
                std::make_unique<LaunchFromOstrellReq>(static_cast<const LaunchFromOstrellReq&>(req)));
        } else {
            reqs.push_back(std::make_unique<BaseReq>(req));
        }
    }
    void onResp(const BaseResp& resp) override {
        if (const auto* auth = dynamic_cast<const SendAuthResp*>(&resp)) {
            resps.push_back(std::make_unique<SendAuthResp>(*auth));
        } else {
            // An answer to a sent message lands here as a plain BaseResp. Its error code survives
            // the copy but its own type does not, so a test cannot cast such an entry back.
            resps.push_back(std::make_unique<BaseResp>(resp));
        }
    }
};

// The app: takes the URLs the library opens.
struct AppListener {
    // While this listener holds the "ostrell" scheme the app counts as installed; stopping it or
    // leaving its scope takes the app away again. Tests use that lifetime to switch the app on and
    // off.
    host::URLListener listener;
    AppListener() { EXPECT_EQ(listener.Listen({"ostrell"}).size(), 1u); }
    std::vector<std::string> Take() {
        // The wait is bounded, so a URL that was never opened shows up as an empty list in the
        // caller's comparison and not as a hung test.
        listener.WaitForURLs(static_cast<int>(testsupport::kHangGuardMs));
        return listener.TakeURLs();
    }
};

} // namespace

// The answer is read from the query alone, with no pasteboard involved. A code gives 0, the code
// "authdeny" gives -4 and no code on the record, and a missing code gives -1. State and reason are
// passed on in each of these cases if present.
TEST(OstrellApi, AuthorisationAnswersByUrl) {
    Scene scene;
    ASSERT_TRUE(OstrellApi::registerApp("X"));
    struct Case {
        const char* url;
        bool handled;
        int32_t errCode;
        std::optional<std::string> code;
        std::optional<std::string> state;
        std::optional<std::string> reason;
    };
    // In the fourth row the later code=b replaces code=a, and "junk", having no equals sign, is
    // passed over without spoiling the rest. The last three rows show that both the scheme and the
    // "oauth" part must match whole: neither "oauthx" nor "XX" passes as a longer form of the
    // right one.
    const Case cases[] = {
        {"X://oauth?code=C&state=S", true, 0, "C", "S", std::nullopt},
        {"X://oauth?code=authdeny&state=S", true, -4, std::nullopt, "S", std::nullopt},
        {"X://oauth?state=S", true, -1, std::nullopt, "S", std::nullopt},
        {"X://oauth?code=a&code=b&reason=r&junk", true, 0, "b", std::nullopt, "r"},
        {"X://oauth", true, -1, std::nullopt, std::nullopt, std::nullopt},
        {"X://oauthx?code=C", false, 0, std::nullopt, std::nullopt, std::nullopt},
        {"Y://oauth?code=C", false, 0, std::nullopt, std::nullopt, std::nullopt},
        {"XX://oauth?code=C", false, 0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        EXPECT_EQ(OstrellApi::handleAuthOpenUrl(c.url, &recorder), c.handled) << c.url;
        if (!c.handled) {
            // A URL that is refused must not reach the delegate either, or the game would see a
            // login answer that was not meant for it.
            EXPECT_TRUE(recorder.resps.empty()) << c.url;
            continue;
        }
        ASSERT_EQ(recorder.resps.size(), 1u) << c.url;
        const auto* resp = dynamic_cast<const SendAuthResp*>(recorder.resps[0].get());
        ASSERT_NE(resp, nullptr) << c.url;
        EXPECT_EQ(resp->errCode, c.errCode) << c.url;
        EXPECT_EQ(resp->code, c.code) << c.url;
        EXPECT_EQ(resp->state, c.state) << c.url;
        EXPECT_EQ(resp->errStr, c.reason) << c.url;
    }
}

TEST(OstrellApi, AuthorisationGoesByUrlFromVersionSevenAndAsAnExchangeBefore) {
    for (const bool version7 : {true, false}) {
        SCOPED_TRACE(version7 ? "version 7" : "version 6.1.3");
        // The version given to the Scene is what sendReq goes by when it picks the route; the
        // request itself is the same in both rounds.
        Scene scene(version7 ? "7.0" : "6.1.3");
        AppListener app;
        ASSERT_TRUE(OstrellApi::registerApp("X"));
        EXPECT_TRUE(OstrellApi::isOstrellAppInstalled());
        SendAuthReq req;
        req.scope = "snsapi_userinfo,snsapi_friend";
        req.state = "s 1";
        ASSERT_TRUE(OstrellApi::sendReq(req));
        const std::vector<std::string> urls = app.Take();
        ASSERT_EQ(urls.size(), 1u);
        if (version7) {
            // The space in the state is escaped as %20 while the comma in the scope stays as it
            // is. The whole request is in the URL, so the data pasteboard must stay untouched.
            EXPECT_EQ(urls[0], "ostrell://app/X/auth/?scope=snsapi_userinfo,snsapi_friend&state=s%201");
            EXPECT_EQ(host::PasteboardData("ostrell_data", "content"), std::nullopt);
        } else {
            // Here the URL merely tells the app that a request is waiting; command, scope and
            // state lie on the data pasteboard under the app id. Numbers are stored as text, hence
            // "1030" as a string.
            EXPECT_EQ(urls[0], "ostrell://app/X/sendreq/?");
            const std::optional<PlistValue::Dict> all = AppCommunicate::PropertyListForAllApp(false);
            ASSERT_TRUE(all.has_value());
            EXPECT_EQ(*all->at("X").Find("command")->AsString(), "1030");
            EXPECT_EQ(*all->at("X").Find("state")->AsString(), "s 1");
        }
    }
}

TEST(OstrellApi, NothingIsInstalledBeforeRegisteringOrWithoutTheApp) {
    Scene scene;
    // The app listens from the start, so the first check fails for want of a registered id and not
    // for want of the app. Once an id is registered, the answer follows the listener: true while
    // it runs, false after Stop.
    AppListener app;
    EXPECT_FALSE(OstrellApi::isOstrellAppInstalled());
    EXPECT_FALSE(OstrellApi::registerApp(""));
    ASSERT_TRUE(OstrellApi::registerApp("X"));
    EXPECT_TRUE(OstrellApi::isOstrellAppInstalled());
    app.listener.Stop();
    EXPECT_FALSE(OstrellApi::isOstrellAppInstalled());
    EXPECT_FALSE(OstrellApi::isOstrellAppSupportApi());
}

TEST(OstrellApi, ExchangesComeBackToTheDelegateAndSetTheConversationAccount) {
    Scene scene;
    ASSERT_TRUE(OstrellApi::registerApp("X"));
    // Writes an exchange as the app would for version 7: a dictionary on the "general" pasteboard
    // with the entry under the receiving app's id. Each call replaces the exchange before it.
    const auto put = [](const PlistValue::Dict& entry) {
        ASSERT_TRUE(host::SetPasteboardData(
            "general", "content",
            *host::WriteBinaryPlist(PlistValue::MakeDict({{"X", PlistValue::MakeDict(entry)}}))));
    };
    const auto S = [](const char* text) { return PlistValue::String(text); };
    Recorder recorder;
    put({{"command", S("2040")}, {"openID", S("o")}, {"account", S("acc")}});
    EXPECT_TRUE(OstrellApi::handleOpenURL("X://platformId=ostrell", &recorder));
    ASSERT_EQ(recorder.reqs.size(), 1u);
    EXPECT_EQ(recorder.reqs[0]->openID, "o");
    EXPECT_EQ(OstrellApi::conversationAccount(), "acc");

    put({{"command", S("2020")}, {"result", S("-2")}});
    EXPECT_TRUE(OstrellApi::handleOpenURL("X://platformId=ostrell", &recorder));
    ASSERT_EQ(recorder.resps.size(), 1u);
    EXPECT_EQ(recorder.resps[0]->errCode, -2);
    // The answer carried no account, so the "acc" of the launch before it is gone. The account
    // belongs to the latest exchange handled and does not pile up over several.
    EXPECT_EQ(OstrellApi::conversationAccount(), std::nullopt);

    // A picture message, another app's scheme, an empty pasteboard and no delegate: not handled.
    put({{"command", S("1010")}, {"objectType", S("2")}});
    EXPECT_FALSE(OstrellApi::handleOpenURL("X://platformId=ostrell", &recorder));
    put({{"command", S("2040")}});
    // The order of these four calls matters. The wrong scheme and the missing delegate must leave
    // the exchange where it is, because the next call still has to find it. That call consumes it,
    // so the same URL handled again finds nothing and is refused.
    EXPECT_FALSE(OstrellApi::handleOpenURL("Y://platformId=ostrell", &recorder));
    EXPECT_FALSE(OstrellApi::handleOpenURL("X://platformId=ostrell", nullptr));
    EXPECT_TRUE(OstrellApi::handleOpenURL("X://platformId=ostrell", &recorder));
    EXPECT_FALSE(OstrellApi::handleOpenURL("X://platformId=ostrell", &recorder));
    // An unknown command is taken and delivers nothing.
    put({{"command", S("3000")}});
    EXPECT_TRUE(OstrellApi::handleOpenURL("X://platformId=ostrell", &recorder));
    // Totals since the recorder was made: the two launches and the one answer. The picture
    // message, the refused URLs and command 3000 added nothing.
    EXPECT_EQ(recorder.reqs.size(), 2u);
    EXPECT_EQ(recorder.resps.size(), 1u);
}

// An entry is built anew at each registration and takes over just the first launch time from the
// old one. Entries of other apps share the same dictionary and must come through unchanged.
TEST(OstrellApi, TheRegistryKeepsTheFirstLaunchTimeAndOtherAppsEntries) {
    Scene scene;
    const PlistValue::Dict other = {{"appID", PlistValue::String("B")}};
    ASSERT_TRUE(host::SetPasteboardData(
        "ostrell_register", "content",
        *host::WriteBinaryPlist(PlistValue::MakeDict({{"B", PlistValue::MakeDict(other)}}))));
    const PlistValue old = PlistValue::MakeDict({{"firstLaunchTime", PlistValue::String("100")}});
    // Fixed times make the split visible without a clock: the old entry's 100 stays as the first
    // launch and 200 becomes the latest. With no old entry, as in the call with 300, the given
    // time is also the first launch.
    const PlistValue::Dict entry = OstrellApiRegister::buildAppDictionary("X", &old, 200);
    EXPECT_EQ(entry.at("firstLaunchTime"), PlistValue::String("100"));
    EXPECT_EQ(entry.at("laststLaunchTime"), PlistValue::String("200"));
    EXPECT_EQ(entry.at("appID"), PlistValue::String("X"));
    EXPECT_EQ(OstrellApiRegister::buildAppDictionary("X", nullptr, 300).at("firstLaunchTime"),
              PlistValue::String("300"));

    ASSERT_TRUE(OstrellApiRegister::registerApp("X", std::string("a game")));
    const std::optional<PlistValue::Dict> once = OstrellApiRegister::getRegisterDictionary();
    ASSERT_TRUE(once.has_value());
    const PlistValue first = *once->at("X").Find("firstLaunchTime");
    EXPECT_EQ(*once->at("X").Find("appDescriptionSDK"), PlistValue::String("a game"));
    ASSERT_TRUE(OstrellApiRegister::registerApp("X"));
    const std::optional<PlistValue::Dict> twice = OstrellApiRegister::getRegisterDictionary();
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(*twice->at("X").Find("firstLaunchTime"), first);
    // The second registration gave no description, so the key disappears; "a game" is not carried
    // over from the entry it replaces.
    EXPECT_EQ(twice->at("X").Find("appDescriptionSDK"), nullptr);
    EXPECT_EQ(twice->at("B"), PlistValue::MakeDict(other));
}

// A registry whose entry names one list 16 times, the list naming 64 KiB of text or data 128 times:
// each level alone stays within a read's budget, the whole unfolds to four times it. The registry
// is one read with one budget: it is refused whole with a log line, nothing of it is kept, and the
// registration replaces it. The same shape named once is read and kept.
TEST(OstrellApi, ARegistryAndTheListsInsideItShareOneBudget) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "data");
        Scene scene;
        // Going by the sizes above, one use unfolds to 128 times 64 KiB, which is 8 MiB, and
        // sixteen uses reach 128 MiB. The single use is the control: it shows that the shape
        // itself is readable and that the total alone brings the refusal.
        for (const size_t uses : {size_t(1), size_t(16)}) {
            ASSERT_TRUE(host::SetPasteboardData("ostrell_register", "content",
                                                NestedRepeatsBytes("B", "appID", "B", text, uses)));
            const HostLogLines log;
            EXPECT_TRUE(OstrellApiRegister::registerApp("X"));
            const std::optional<PlistValue::Dict> registry = OstrellApiRegister::getRegisterDictionary();
            ASSERT_TRUE(registry.has_value());
            EXPECT_EQ(registry->count("X"), 1u);
            EXPECT_EQ(registry->count("B"), uses == 1 ? 1u : 0u);
            // Two lines are expected together: one from the reader that refuses the list, one from
            // the registration that overwrites it. In the round with one use neither may appear.
            EXPECT_EQ(HostLogLines::Said("binary property list refused"), uses != 1)
                << testing::PrintToString(HostLogLines::Lines());
            EXPECT_EQ(HostLogLines::Said("could not be read and is replaced"), uses != 1)
                << testing::PrintToString(HostLogLines::Lines());
        }
    }
}

// The registry in its XML form, as another app may leave it: one of 4 MiB of markup is refused
// before it is parsed, one of more values than a list may hold after; either way with a line, and
// the game's own registration is written in its place. A registry that reads but leaves no room
// for the game's entry gives way to the entry alone.
TEST(OstrellApi, AnOversizedXmlRegistryDoesNotKeepTheGamesOwnOut) {
    const auto wrap = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
    };
    std::string markup = "<dict><key>B</key><array>";
    // Each element adds 7 bytes, so the loop overshoots its mark by 6 at most. The 256 bytes held
    // back cover the closing tags and the wrapper, which keeps the document below the byte limit;
    // the refusal must then come from the number of tags.
    while (markup.size() < host::kMaxPlistBytes - 256) {
        markup += "<true/>";
    }
    markup += "</array></dict>";
    std::string values = "<dict><key>B</key><array>";
    // The elements alone exceed the limit by one, so the result does not depend on whether the
    // array and dictionary around them are counted.
    for (size_t i = 0; i < host::kMaxPlistValues + 1; ++i) {
        values += "<true/>";
    }
    values += "</array></dict>";
    // Just within the values a list may hold: the game's entry adds the few that overflow it.
    std::string full = "<dict><key>B</key><array>";
    // Stopping 6 short leaves room for the enclosing containers, so this registry still reads.
    // Writing the condition as i + 6 keeps the unsigned arithmetic from going below zero.
    for (size_t i = 0; i + 6 < host::kMaxPlistValues; ++i) {
        full += "<true/>";
    }
    full += "</array></dict>";
    struct Case {
        const char* what;
        std::string registry;
        const char* line;
    };
    const Case cases[] = {
        {"4 MiB of markup", wrap(markup), "tags is refused"},
        {"a value too many", wrap(values), "values is refused"},
        {"no room for the game's entry", wrap(full), "replaced by the game's entry alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        ASSERT_TRUE(host::SetPasteboardData("ostrell_register", "content", c.registry));
        const HostLogLines log;
        EXPECT_TRUE(OstrellApiRegister::registerApp("X"));
        const std::optional<PlistValue::Dict> registry = OstrellApiRegister::getRegisterDictionary();
        ASSERT_TRUE(registry.has_value());
        EXPECT_EQ(registry->count("X"), 1u);
        // In all three cases the entry "B" is lost and the game's entry stands alone, even where
        // the old registry could be read. The expected log line tells which of the three reasons
        // applied.
        EXPECT_EQ(registry->size(), 1u);
        EXPECT_TRUE(HostLogLines::Said(c.line)) << testing::PrintToString(HostLogLines::Lines());
    }
}

TEST(OstrellApi, SafeSendingTakesOnlyAuthorisationAndAlwaysByUrl) {
    // This version is chosen on purpose: sendReq would put the request on a pasteboard here, so a
    // URL that carries the scope and state shows that safeSendReq does not go by the version.
    Scene scene("6.1.3");
    AppListener app;
    ASSERT_TRUE(OstrellApi::registerApp("X"));
    SendAuthReq auth;
    auth.scope = "a";
    auth.state = "S";
    ASSERT_TRUE(OstrellApi::safeSendReq(auth));
    LaunchFromOstrellReq launch;
    EXPECT_FALSE(OstrellApi::safeSendReq(launch));
    SendMessageToOstrellReq text;
    text.bText = true;
    text.text = "hi";
    EXPECT_FALSE(OstrellApi::safeSendReq(text));
    // One URL in the list also proves that the two refused requests opened nothing.
    EXPECT_EQ(app.Take(), std::vector<std::string>{"ostrell://app/X/auth/?scope=a&state=S"});
    // Nothing went by the pasteboards, not even on this system version.
    EXPECT_EQ(host::PasteboardData("ostrell_data", "content"), std::nullopt);
}

TEST(OstrellApi, AnotherAppIsAskedAndLaunchedByItsOwnScheme) {
    Scene scene;
    host::URLListener other;
    ASSERT_EQ(other.Listen({"Z"}).size(), 1u);
    EXPECT_TRUE(OstrellApiUtil::isAppInstalled("Z"));
    EXPECT_FALSE(OstrellApiUtil::isAppInstalled("Y"));
    EXPECT_FALSE(OstrellApiUtil::isAppInstalled(""));
    EXPECT_TRUE(OstrellApiUtil::launchApp("Z"));
    EXPECT_FALSE(OstrellApiUtil::launchApp("Y"));
    other.WaitForURLs(static_cast<int>(testsupport::kHangGuardMs));
    // Launching opens the bare scheme with no path or query. The list holds one URL, so asking
    // whether "Z" is installed did not open anything.
    EXPECT_EQ(other.TakeURLs(), std::vector<std::string>{"Z://"});
}

// The app's interface version lies on "ostrell_sdk_infomation" as {"version": ...}, laid out here
// by hand; the library never makes that pasteboard.
TEST(OstrellApi, TheAppsInterfaceVersionComesFromItsPasteboardOrTheAppItself) {
    Scene scene;
    EXPECT_EQ(OstrellApiUtil::_internal_getSDKVersion(), std::nullopt);
    EXPECT_EQ(OstrellApiUtil::getSDKVersion(), "");
    // Asking for the version must not create the pasteboard as a side effect, since its presence
    // is what tells the two sources apart.
    EXPECT_FALSE(std::filesystem::exists(scene.Temp().Path() + "/boards/ostrell_sdk_infomation"));
    {
        // With no pasteboard but the app present, the version falls back to "1.0". The block ends
        // the listener's life, so the later checks see the pasteboard alone, and their empty
        // answers are not covered up by this fallback.
        AppListener app;
        EXPECT_EQ(OstrellApiUtil::getSDKVersion(), "1.0");
    }
    // Objects are numbered by their place in the list: object 0 is the dictionary, whose key is
    // object 1, "version", and whose value is object 2, "2.3".
    const std::string info = BinaryList({Dict({1}, {2}), Ascii("version"), Ascii("2.3")});
    ASSERT_TRUE(host::SetPasteboardData("ostrell_sdk_infomation", "content", info));
    EXPECT_EQ(OstrellApiUtil::_internal_getSDKVersion(), "2.3");
    EXPECT_EQ(OstrellApiUtil::getSDKVersion(), "2.3");
    // Read, not consumed.
    EXPECT_EQ(host::PasteboardData("ostrell_sdk_infomation", "content"), info);
    ASSERT_TRUE(host::SetPasteboardData("ostrell_sdk_infomation", "content",
                                        BinaryList({Dict({1}, {2}), Ascii("other"), Ascii("2.3")})));
    EXPECT_EQ(OstrellApiUtil::getSDKVersion(), "");
    ASSERT_TRUE(host::SetPasteboardData("ostrell_sdk_infomation", "content", "bplist00 broken"));
    EXPECT_EQ(OstrellApiUtil::_internal_getSDKVersion(), std::nullopt);
}

TEST(OstrellApi, TheStorePageComesFromTheBundle) {
    Scene scene;
    const std::string plist = scene.Temp().Write(
        "Info.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>OstrellInstallURL</key><string>https://store.example/ostrell</string></dict></plist>\n");
    host::SetBundleInfoPathForTesting(plist);
    EXPECT_EQ(OstrellApi::getOstrellAppInstallUrl(), "https://store.example/ostrell");
    host::SetBundleInfoPathForTesting(scene.Temp().Path() + "/none.plist");
    EXPECT_EQ(OstrellApi::getOstrellAppInstallUrl(), "");
    host::SetBundleInfoPathForTesting("");
}

TEST(OstrellApi, JsonAndUrlEscapedTextComesBack) {
    // A plus turns into a space before percent escapes are undone, which is why "%2B" comes back
    // as a plus. Bytes from \x and % escapes are joined before the text is checked as UTF-8, so
    // characters may be spelled either way. A cut or non-hex escape, a stray FF byte and the
    // overlong form C0 80 give no text at all, while "\n" as two characters is left alone.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"a+b", "a b"},
        {"%41%42", "AB"},
        {"\\x41\\X42", "AB"},
        {"\\xe4\\xb8\\xad+%E6%96%87", "\xE4\xB8\xAD \xE6\x96\x87"},
        {"%2B", "+"},
        {"\\n", "\\n"},
        {"", ""},
        {"%4", std::nullopt},
        {"%zz", std::nullopt},
        {"%FF", std::nullopt},
        {"%C0%80", std::nullopt},
        {"\\x", std::nullopt},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(gtm_stringByEncodeByJsonAndUrlEncode(text), decoded) << text;
    }
}

} // namespace OstrellApiTestCases
