// The content type under which the asset scheme serves a file: ".svg" by its extension,
// anything else by its leading bytes first and by its extension when those tell nothing
// or only that it is text. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shell {

std::string content_type(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace shell
