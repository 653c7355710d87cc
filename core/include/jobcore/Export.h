#pragma once
// Symbols of the shared library jobcore that programs may use.
#define JOBCORE_EXPORT __attribute__((visibility("default")))
