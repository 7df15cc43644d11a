// Single-precision values in JSON with the digits they are known by. Pure; safe from any thread.
#pragma once

namespace core {

// The float as the double of its shortest decimal text, which JSON then writes with the same
// digits (34.999996f stays 34.999996, not 34.999996185302734).
double float_as_written(float value);

}  // namespace core
