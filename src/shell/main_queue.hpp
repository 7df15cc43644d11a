// Runs work on the GTK main thread, in the order it was posted, from any thread. The main
// loop is never blocked by a post; tasks run at the next turn of the loop.
#pragma once

#include <functional>

namespace shell {

void post_to_main(std::function<void()> task);

// Marks the calling thread as the one that runs the main loop; called once at start.
void bind_main_thread();
bool on_main_thread();

}  // namespace shell
