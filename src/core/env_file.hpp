// The optional `.env` file: name=value lines that fill variables the process environment
// does not already have. Called once at start, before any other thread exists.
#pragma once

#include <filesystem>
#include <optional>

namespace core {

// The first `.env` in `start` or one of its parents, if any.
std::optional<std::filesystem::path> find_env_file(const std::filesystem::path& start);

// Applies the lines of `file` one at a time; a variable already set keeps its value, and a
// malformed line stops the reading there. A missing or unreadable file is ignored.
void apply_env_file(const std::filesystem::path& file);

// find_env_file from the working directory, then apply_env_file; silent in every case.
void load_dotenv();

}  // namespace core
