// How the web views paint their pages.
#pragma once

namespace shell {

// Web processes paint on the processor unless the environment already says otherwise. The
// window still composites (so backdrop blurs and the like draw as before); only the painting
// of the page into its tiles leaves the GPU path, which for pages of text, tables and forms
// gains nothing and, on a software GL driver, holds about 40 MB more per web process.
// Call before the first web view exists, while the process has one thread: web processes
// take the environment at their start.
void paint_on_cpu_by_default();

}  // namespace shell
