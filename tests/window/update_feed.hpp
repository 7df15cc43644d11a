// A test's own update feed on the local feed peer (scripts/update-feed.sh) and the minisign
// key pair that signs its bundles (made with the minisign tool for the test).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "core/base64.hpp"
#include "window/window_host.hpp"

namespace window_test {

inline std::string base64_of(const std::string& text) {
  return core::encode_base64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A minisign key pair in a folder of its own.
class SigningKey {
 public:
  SigningKey() { run("minisign -G -W -p " + pub().string() + " -s " + sec().string() + " >/dev/null"); }
  // What the program is configured with: the base64 of the public-key file.
  std::string pubkey() const { return base64_of(read_file(pub())); }
  // The base64 of the .minisig file of `file`, as the feed carries it, its trusted comment
  // naming `version` as a release's does.
  std::string sign(const std::filesystem::path& file, const std::string& version) const {
    std::filesystem::path sig = dir_.path() / "bundle.minisig";
    run("minisign -S -s " + sec().string() + " -m " + file.string() + " -x " + sig.string() +
        " -t 'zizivido-browser " + version + "' >/dev/null");
    return base64_of(read_file(sig));
  }

 private:
  std::filesystem::path pub() const { return dir_.path() / "key.pub"; }
  std::filesystem::path sec() const { return dir_.path() / "key.sec"; }
  TempDir dir_;
};

// This test's folder on the feed peer: its manifest and bundles.
class Feed {
 public:
  Feed() {
    const char* url = std::getenv("ZZ_UPDATE_FEED_URL");
    const char* root = std::getenv("ZZ_UPDATE_FEED_ROOT");
    if (!url || !root) throw std::runtime_error("the update feed peer is not running (scripts/update-feed.sh)");
    static std::mt19937_64 random{std::random_device{}()};
    scope_ = "t" + std::to_string(random());
    dir_ = std::filesystem::path(root) / scope_;
    url_ = std::string(url) + "/" + scope_;
    std::filesystem::create_directories(dir_ / "updates");
  }
  ~Feed() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;

  std::string endpoint() const { return url_ + "/updates/latest.json"; }
  std::filesystem::path bundle_path() const { return dir_ / "bundle.AppImage"; }
  std::string bundle_url(const std::string& query = "") const { return url_ + "/bundle.AppImage" + query; }

  void publish(const std::string& version, const std::string& signature = "", const std::string& url = "") {
    PageJson manifest = {
        {"version", version},
        {"notes", "Release " + version},
        {"pub_date", "2026-09-01T12:00:00Z"},
        {"platforms", {{"linux-x86_64", {{"url", url.empty() ? bundle_url() : url}, {"signature", signature}}}}}};
    std::ofstream(dir_ / "updates" / "latest.json") << manifest.dump();
  }

 private:
  std::string scope_;
  std::filesystem::path dir_;
  std::string url_;
};

inline void write_executable(const std::filesystem::path& path, const std::string& bytes) {
  namespace fs = std::filesystem;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
}

// An "AppImage" that runs the shell test host, as version `version` when given; padded with
// `padding` comment lines so that its download comes in many pieces.
inline std::string app_image(const std::string& version, std::size_t padding = 0) {
  std::string script = "#!/bin/sh\n";
  if (!version.empty()) script += "ZZ_TEST_HOST_VERSION=" + version + " ";
  script += std::string("exec ") + ZZ_TEST_HOST_PATH + " \"$@\"\n";
  for (std::size_t i = 0; i < padding; ++i) script += "# " + std::to_string(i * 7919 % 1000003) + "\n";
  return script;
}

}  // namespace window_test
