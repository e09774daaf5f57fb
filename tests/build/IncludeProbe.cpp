// Compiled once per case by tests/CMakeLists.txt with the include root of
// one target: it must build when that target may use the header and fail
// when the header lies against the dependency arrows.
#include MAKEOVER_PROBE_HEADER
