/*
 * Builds a plugin that reports a family name but returns false for every command, so calls of that
 * family are not served.
 */
#include "shell/plugin.hpp"

#include <string>

namespace shell {
namespace {

class UnservedPlugin : public Plugin {
 public:
  explicit UnservedPlugin(std::string_view family) : family_(family) {}
  std::string_view family() const override { return family_; }
  bool handle(const ShellCall&) override { return false; }

 private:
  std::string family_;
};

}  // namespace

std::unique_ptr<Plugin> unserved_plugin(std::string_view family) { return std::make_unique<UnservedPlugin>(family); }

}  // namespace shell
