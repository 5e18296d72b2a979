/*
 * Holds one process-wide traffic listener behind a mutex, so threads can swap and fetch it
 * concurrently.
 */
#include "anaNetFlowMonitor.h"

#include <mutex>

namespace {

std::mutex gNetFlowMonitorMutex;
std::shared_ptr<AnaCommunicationNetFlowDelegate> gNetFlowMonitor;

} // namespace

std::shared_ptr<AnaCommunicationNetFlowDelegate> anaNetFlowMonitor() {
    std::lock_guard<std::mutex> lock(gNetFlowMonitorMutex);
    // The copy shares ownership, so a caller's listener outlives a replacement made meanwhile.
    return gNetFlowMonitor;
}

void setAnaNetFlowMonitor(std::shared_ptr<AnaCommunicationNetFlowDelegate> monitor) {
    std::lock_guard<std::mutex> lock(gNetFlowMonitorMutex);
    gNetFlowMonitor = std::move(monitor);
}
