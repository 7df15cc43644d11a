// A fresh folder under the system's temporary directory, removed with everything in it
// when the object goes. One owner; not for sharing between threads.
#pragma once

#include <filesystem>

namespace testing_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
