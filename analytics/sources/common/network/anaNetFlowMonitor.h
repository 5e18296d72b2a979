#pragma once

#include <memory>

#include "CommunicateInterface.h"

/// The process's traffic listener (the traffic recorder while it is enabled); null when nobody
/// listens. Handlers only read it.
std::shared_ptr<AnaCommunicationNetFlowDelegate> anaNetFlowMonitor();
void setAnaNetFlowMonitor(std::shared_ptr<AnaCommunicationNetFlowDelegate> monitor);
