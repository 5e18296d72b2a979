/*
 * Builds crash strategy answers and installs them on the HTTP peer as scripts for two commands.
 * The strategy object is written to bytes first and then placed in a script's answer buffer. The
 * query script starts from a fresh Script, whereas the upload script starts from a copy of the
 * caller's default.
 */
#include "AnalyticsPeerCrashStrategy.h"

#include "AnalyticsPeerWriter.h"

namespace testpeers {

namespace {

constexpr int64_t kCrashStrategyQueryCmd = 202;
constexpr int64_t kCrashUploadCmd = 206;
constexpr int64_t kCrashStrategyAnswerCmd = 302;

} // namespace

std::string BuildAnalyticsPeerCrashStrategy(int8_t isMerge, const std::map<std::string, std::string>& valueMap) {
    AnalyticsPeerWriter out;
    out.Integer(0, isMerge);
    if (!valueMap.empty()) {
        // The head announces the number of pairs, so the loop has to write exactly one key and one
        // value for each entry.
        out.MapHead(1, static_cast<int32_t>(valueMap.size()));
        for (const auto& [key, value] : valueMap) {
            out.String(0, key);
            out.Bytes(1, value);
        }
    }
    return out.Bytes();
}

void ScriptAnalyticsPeerCrashCommands(AnalyticsHttpPeer& peer, const AnalyticsHttpPeer::Script& defaultScript,
                                      std::optional<int8_t> queryIsMerge, std::optional<int8_t> uploadIsMerge) {
    // Tests whether a value was given, not what it is: a strategy of 0 is still scripted. When
    // unset, the peer's script for this command isn't touched.
    if (queryIsMerge) {
        AnalyticsHttpPeer::Script answer;
        answer.answer.cmd = kCrashStrategyAnswerCmd;
        answer.answer.buffer = BuildAnalyticsPeerCrashStrategy(*queryIsMerge);
        peer.SetCommandScript(kCrashStrategyQueryCmd, answer);
    }
    // The upload keeps the default's mode, status and result, so that a refusing or silent server
    // refuses or ignores crash uploads as well.
    AnalyticsHttpPeer::Script upload = defaultScript;
    if (uploadIsMerge) {
        upload.answer.cmd = kCrashStrategyAnswerCmd;
        upload.answer.buffer = BuildAnalyticsPeerCrashStrategy(*uploadIsMerge);
    } else {
        upload.answer.cmd = kCrashUploadCmd;
        // The copied default may carry an answer object for another command, so its buffer is
        // emptied.
        upload.answer.buffer.clear();
    }
    peer.SetCommandScript(kCrashUploadCmd, upload);
}

} // namespace testpeers
