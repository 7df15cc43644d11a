/*
 * Makes each invocation's outcome into one answer: run_guarded turns escaping exceptions into
 * error text, and answer resolves or rejects the responder.
 */
#include "command/invocation.hpp"

#include <fmt/format.h>

namespace app {

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

CommandResult run_guarded(const std::function<CommandResult()>& body) {
  try {
    // The body's value or error passes through unchanged; only exceptions become errors.
    return body();
  } catch (const std::exception& e) {
    return std::unexpected(fmt::format("Internal error: {}", e.what()));
  } catch (...) {
    // An exception outside std::exception carries no text, so a fixed message is used.
    return std::unexpected(std::string("Internal error: unknown exception"));
  }
}

void answer(Responder& responder, const CommandResult& result) {
  try {
    if (result) responder.resolve(*result);
    else responder.reject(result.error());
  } catch (const std::exception& e) {
    // Writing the answer failed (out of memory, say); the page still hears once.
    responder.reject(fmt::format("Internal error: {}", e.what()));
  }
}

}  // namespace app
