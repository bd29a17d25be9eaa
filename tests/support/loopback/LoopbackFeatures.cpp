#include "tests/support/loopback/LoopbackBackend.h"

namespace TestSupport {

// Each feature of the back end registers its routes in its constructor; add one line per feature.
void LoopbackBackend::InstallFeatures() {}

} // namespace TestSupport
