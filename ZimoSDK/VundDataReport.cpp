/*
 * Sends usage statistics along two separate paths. The report functions end in reportBonuliData,
 * which builds a GET request from the bundle's address and keeps it in a process-wide list while
 * it loads. The kelvra functions set up and feed the analytics client, most of them after asking
 * ConfigManager whether reports are allowed. Test hooks can stand in for the client's start and
 * account calls.
 */
#include "VundDataReport.h"

#include "ConfigManager.h"
#include "CorvaneRequest.h"
#include "Kelvra.h"
#include "KelvraConfig.h"
#include "HostBundleInfo.h"

#include <memory>
#include <vector>

namespace {

// Requests without a delegate stay here until they have run.
std::vector<std::unique_ptr<CorvaneRequest>>& VundReports() {
    static std::vector<std::unique_ptr<CorvaneRequest>> reports;
    return reports;
}

void VundPruneReports() {
    auto& reports = VundReports();
    // Going from the back keeps the indexes still to be visited valid, since erase moves only the
    // elements behind the removed one.
    for (size_t i = reports.size(); i-- > 0;) {
        if (!reports[i]->loading()) {
            reports.erase(reports.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

VundDataReport::KelvraHooks& VundKelvraHooks() {
    static VundDataReport::KelvraHooks hooks;
    return hooks;
}

} // namespace

void VundDataReport::SetKelvraHooksForTesting(KelvraHooks hooks) {
    VundKelvraHooks() = std::move(hooks);
}

bool VundDataReport::reportData(bool skip, const std::string& action, const std::string& appid,
                                const std::optional<std::string>& ver) {
    // A skipped report counts as done, so false is left to mean that no request could be made.
    return skip ? true : reportBonuliData(action, appid, ver);
}

bool VundDataReport::reportDataWithTime(bool skip, const std::string& action, const std::string& appid,
                                        double seconds, const std::optional<std::string>& ver) {
    return skip ? true : reportBonuliData(action, appid, ver, seconds);
}

void VundDataReport::kelvraStart(const std::string& appid) {
    if (ConfigManager::GetInstance().isDataReportEnable()) {
        start4ZimoConnect(appid);
    }
}

void VundDataReport::start4ZimoConnect(const std::string& appid) {
    KelvraConfig& config = KelvraConfig::getInstance();
    // The period, strategy and channel are set before the start call below. The test hook replaces
    // that call alone, so a test changes the shared KelvraConfig as well.
    config.setSendPeriodMinutes(kKelvraSendPeriodMinutes);
    config.setReportStrategy(kKelvraReportStrategy);
    config.setChannel(std::string(kKelvraChannel));
    const std::string appKey = std::string(kKelvraAppKeyPrefix) + appid;
    if (VundKelvraHooks().start) {
        VundKelvraHooks().start(appKey);
        return;
    }
    Kelvra::startWithAppkey(appKey.c_str());
}

void VundDataReport::kelvraSetEnable(bool enable) {
    // Passes the switch on without asking ConfigManager, unlike kelvraStart and kelvraSetAccount;
    // the caller brings the decision.
    KelvraConfig::getInstance().setStatEnable(enable);
}

void VundDataReport::kelvraSetAccount(const std::string& openId) {
    if (!ConfigManager::GetInstance().isDataReportEnable()) {
        return;
    }
    if (VundKelvraHooks().reportZimo) {
        VundKelvraHooks().reportZimo(openId);
        return;
    }
    Kelvra::reportZimo(openId);
}

void VundDataReport::kelvraReportApi(const std::string& apiName) {
    ConfigManager& config = ConfigManager::GetInstance();
    // The update is asked for before the switch is read, so settings it has changed by then
    // already count for this call.
    config.updateConfig();
    if (config.isDataReportEnable()) {
        Kelvra::trackCustomEvent("requireApi", {apiName});
    }
}

bool VundDataReport::reportBonuliData(const std::string& action, const std::string& appid,
                                      const std::optional<std::string>& ver, std::optional<double> seconds) {
    if (action.empty()) {
        // Both refusals come before anything is built, so a false return leaves the list of
        // requests as it was.
        return false;
    }
    const auto base = host::BundleInfoString("ZimoStatisticsURL");
    if (!base || base->empty()) {
        return false;
    }
    CorvaneParams params = {
        {"strValue", appid}, {"nValue", action}, {"qver", ver.value_or(kQverDefault)}, {"tag", "0"}};
    if (seconds) {
        // The fraction is cut off, not rounded: 3.9 seconds are sent as "3". Without seconds the
        // "elt" pair is left out altogether.
        params.push_back({"elt", std::to_string(static_cast<long long>(*seconds))});
    }
    // back() needs a non-empty text, which the check above ensures. The slash is added only when
    // missing, so a base with or without one gives the same address.
    const std::string url = *base + (base->back() == '/' ? "" : "/") + "report/report";
    // Finished requests are freed here, on the next report, and not when they end; the last ones
    // stay in the list until then.
    VundPruneReports();
    auto request = std::make_unique<CorvaneRequest>(std::move(params), "GET", nullptr, url);
    request->connect();
    // The list owns the request from here on. Moving the unique_ptr leaves the object at its
    // address, so a request already under way is not disturbed. True means started, not delivered.
    VundReports().push_back(std::move(request));
    return true;
}

size_t VundDataReport::pendingForTesting() {
    VundPruneReports();
    return VundReports().size();
}
