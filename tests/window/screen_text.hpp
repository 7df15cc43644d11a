// What a window shows, read back from its picture by optical character recognition
// (tesseract), for a program that takes no test commands: the words with their places, and
// the pointer pressing a phrase where it is shown.
#pragma once

#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "window/window_host.hpp"

namespace window_test {

struct ScreenWord {
  std::string text;
  std::string line;  // block, paragraph and line: words of one line share it
  int left = 0, top = 0, width = 0, height = 0;
};

// Letters and digits only, lower case: what a phrase is compared by.
inline std::string word_key(const std::string& text) {
  std::string key;
  for (unsigned char c : text)
    if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
  return key;
}

class ScreenText {
 public:
  // Reads the window `xid`; its picture is kept in `picture`.
  ScreenText(const std::string& xid, const std::filesystem::path& picture) {
    run("import -window " + xid + " " + picture.string());
    // Twice the size in grey reads small text; the same with a threshold reads light text on
    // coloured buttons. Places are halved back.
    read(picture, "-colorspace Gray -resize 200%", "a");
    read(picture, "-colorspace Gray -resize 200% -threshold 60%", "b");
  }

  // The words in reading order (of each rendering in turn), separated by spaces.
  std::string all() const {
    std::string text;
    for (const auto& w : words_) text += (text.empty() ? "" : " ") + w.text;
    return text;
  }

  // The middle of the first place where the words of `phrase` stand in a row on one line, in
  // the window's coordinates. Words are compared by their letters and digits only, so a
  // phrase read as one word ("Signin") or a word read as two still counts.
  std::optional<std::pair<int, int>> find(const std::string& phrase) const {
    const std::string wanted = word_key(phrase);
    if (wanted.empty()) return std::nullopt;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      std::string read;
      for (std::size_t j = i; j < words_.size() && words_[j].line == words_[i].line; ++j) {
        read += word_key(words_[j].text);
        if (!wanted.starts_with(read)) break;
        if (read.size() < wanted.size()) continue;
        const ScreenWord& first = words_[i];
        const ScreenWord& last = words_[j];
        return std::pair{(first.left + last.left + last.width) / 2, first.top + first.height / 2};
      }
    }
    return std::nullopt;
  }

 private:
  void read(const std::filesystem::path& picture, const std::string& rendering, const std::string& pass) {
    const std::string large = picture.string() + "." + pass + ".png";
    run("convert " + picture.string() + " " + rendering + " " + large);
    // One thread: tesseract's own threads crawl on a busy machine.
    std::istringstream tsv(run("OMP_THREAD_LIMIT=1 tesseract " + large + " - tsv 2>/dev/null"));
    std::filesystem::remove(large);
    std::string row;
    std::getline(tsv, row);  // the header
    while (std::getline(tsv, row)) {
      std::vector<std::string> cells;
      std::istringstream fields(row);
      for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
      if (cells.size() < 12 || cells[0] != "5" || word_key(cells[11]).empty()) continue;
      words_.push_back({cells[11], pass + cells[2] + "." + cells[3] + "." + cells[4], std::stoi(cells[6]) / 2,
                        std::stoi(cells[7]) / 2, std::stoi(cells[8]) / 2, std::stoi(cells[9]) / 2});
    }
  }

  std::vector<ScreenWord> words_;
};

// Presses `phrase` in window `xid` with the pointer once it shows (within 60 s); whether it did.
inline bool press_text(const std::string& xid, const std::filesystem::path& picture, const std::string& phrase) {
  std::optional<std::pair<int, int>> at;
  if (!wait_until([&] { return (at = ScreenText(xid, picture).find(phrase)).has_value(); })) return false;
  auto [x, y] = screen_origin(xid);
  run("xdotool windowactivate --sync " + xid + " >/dev/null 2>&1 || true");
  run("xdotool mousemove --sync " + std::to_string(x + at->first) + " " + std::to_string(y + at->second) + " click 1");
  return true;
}

}  // namespace window_test
