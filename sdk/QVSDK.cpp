#include "sdk/QVSDK.h"

namespace Talvane::HyperCasual {

void QVSDK::StartQVSDK() {}

engine::Task<void> QVSDK::ShowConsent() { return engine::Task<void>::FromResult({}); }

}  // namespace Talvane::HyperCasual
