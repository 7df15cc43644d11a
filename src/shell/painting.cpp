/*
 * Sets the CPU-painting variable unless one is already set.
 */
#include "shell/painting.hpp"

#include <glib.h>

namespace shell {

void paint_on_cpu_by_default() { g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE); }

}  // namespace shell
