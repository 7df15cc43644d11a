/*
 * Runs the sign-in window and passes the callback's outcome to the blocked caller.
 * open_auth_window() creates a Handover and a Sender, with the Sender kept in a SenderSlot that
 * only the navigation hook owns. The first redirect to the callback address takes the Sender out
 * and sends the parsed result. If the window goes first, destroying the hook destroys the unsent
 * Sender, which marks the Handover dropped. The caller waits on the Handover in both cases and
 * closes the window only when a result arrived.
 */
#include "auth/auth_window.hpp"

#include <curl/curl.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace auth {
namespace {

using Result = std::expected<CallbackCode, std::string>;

// One result from the hook to the sign-in; `dropped` when the hook went away without one.
struct Handover {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<Result> result;
  bool dropped = false;

  // A value stores the result and nullopt marks the hook gone. notify_all wakes the waiting
  // sign-in.
  void finish(std::optional<Result> value) {
    std::lock_guard lock(mutex);
    if (value) result = std::move(value);
    else dropped = true;
    changed.notify_all();
  }
  // A result wins over dropped, so was_dropped is true only when nothing was sent. The returned
  // Result is then a default value that the caller ignores.
  Result wait_or_dropped(bool& was_dropped) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return result || dropped; });
    was_dropped = !result;
    return result ? std::move(*result) : Result{};
  }
};

// The sending end: sends once, or reports itself dropped when destroyed unsent.
class Sender {
 public:
  explicit Sender(std::shared_ptr<Handover> to) : to_(std::move(to)) {}
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  // Runs when the window takes the hook down unsent. After send(), to_ is empty and nothing more
  // is reported.
  ~Sender() {
    if (to_) to_->finish(std::nullopt);
  }
  // Used once: to_ is reset, so the destructor stays silent afterwards.
  void send(Result result) {
    to_->finish(std::move(result));
    to_.reset();
  }

 private:
  std::shared_ptr<Handover> to_;
};

// Owned by the window's hook, so it goes when the window does.
struct SenderSlot {
  // Guards the move-out, so a second callback navigation finds no sender and sends nothing.
  std::mutex mutex;
  std::unique_ptr<Sender> sender;
};

// Turns '+' into spaces before percent-decoding, so "a+b%2B" becomes "a b+". If decoding fails,
// the text with only '+' replaced is returned.
std::string form_decode(std::string_view text) {
  std::string plus(text);
  for (char& c : plus)
    if (c == '+') c = ' ';
  int length = 0;
  char* decoded = curl_easy_unescape(nullptr, plus.c_str(), static_cast<int>(plus.size()), &length);
  if (!decoded) return plus;
  std::string out(decoded, static_cast<std::size_t>(length));
  curl_free(decoded);
  return out;
}

// nullopt when libcurl accepts the text as a URL, otherwise libcurl's error text. A failed handle
// creation reads as "out of memory".
std::optional<std::string> parse_error(const std::string& url) {
  CURLU* handle = curl_url();
  if (!handle) return std::string("out of memory");
  CURLUcode rc = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0);
  curl_url_cleanup(handle);
  if (rc == CURLUE_OK) return std::nullopt;
  return std::string(curl_url_strerror(rc));
}

}  // namespace

std::expected<CallbackCode, std::string> read_callback(std::string_view url) {
  std::map<std::string, std::string, std::less<>> params;
  auto question = url.find('?');
  if (question != std::string_view::npos) {
    auto query = url.substr(question + 1);
    // Anything after '#' is a fragment and is left out of the parameters.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
      auto amp = query.find('&');
      auto pair = query.substr(0, amp);
      // Empty pairs from "&&" or a trailing '&' are skipped, and a name without '=' gets an empty
      // value.
      if (!pair.empty()) {
        auto eq = pair.find('=');
        std::string name = form_decode(pair.substr(0, eq));
        // Plain assignment, so a repeated name keeps its last value.
        params[name] = eq == std::string_view::npos ? std::string() : form_decode(pair.substr(eq + 1));
      }
      if (amp == std::string_view::npos) break;
      query.remove_prefix(amp + 1);
    }
  }
  auto code = params.find("code");
  auto state = params.find("state");
  // Both are needed: "?code=x" alone falls through to the error parameter, and without one to
  // "unknown".
  if (code != params.end() && state != params.end()) return CallbackCode{code->second, state->second};
  auto error = params.find("error");
  return std::unexpected(error != params.end() ? error->second : std::string("unknown"));
}

std::expected<CallbackCode, AuthError> open_auth_window(app::AppHandle& handle, const std::string& auth_url,
                                                        const std::string& redirect_uri) {
  const auto flow_error = [](std::string detail) {
    return std::unexpected(AuthError{AuthError::Kind::OAuthFlow, std::move(detail)});
  };
  // Checked early, and again through already_open below in case another window opened in between.
  if (handle.has_window(kAuthWindowLabel)) return flow_error(std::string(kWindowAlreadyOpen));

  auto handover = std::make_shared<Handover>();
  auto slot = std::make_shared<SenderSlot>();
  slot->sender = std::make_unique<Sender>(handover);

  // Checked before the window opens, so a malformed URL opens nothing.
  if (auto error = parse_error(auth_url)) return flow_error("Invalid auth URL: " + *error);

  // Other navigations proceed (true). A callback navigation is consumed and blocked, and only its
  // first occurrence sends.
  app::NavigationHook hook = [slot, redirect_uri](std::string_view url) {
    // A plain prefix test: any URL beginning with redirect_uri counts as the callback, whatever
    // its query.
    if (!url.starts_with(redirect_uri)) return true;
    auto result = read_callback(url);
    std::unique_ptr<Sender> sender;
    {
      std::lock_guard lock(slot->mutex);
      sender = std::move(slot->sender);
    }
    if (sender) sender->send(std::move(result));
    return false;  // the callback address is never loaded
  };
  auto opened = handle.open_window({std::string(kAuthWindowLabel), std::string(kAuthWindowTitle), 500, 700,
                                    auth_url, std::move(hook)});
  if (!opened) {
    if (opened.error().already_open) return flow_error(std::string(kWindowAlreadyOpen));
    return std::unexpected(
        AuthError{AuthError::Kind::CallbackServer, "Failed to open auth window: " + opened.error().text});
  }
  // If the slot were kept here, the Sender would outlive the window and a closed window could
  // never be reported, leaving the wait below endless.
  slot.reset();  // from here on only the window holds the sending end

  bool dropped = false;
  // Returns only after a callback or after the hook is destroyed.
  Result result = handover->wait_or_dropped(dropped);
  // Nothing to close here, because the window is already gone.
  if (dropped) return flow_error("Login cancelled — window was closed");
  // Closed after an error too: a window left on the provider's error page would refuse
  // every later sign-in.
  handle.close_window(kAuthWindowLabel);
  // The provider's error text, or "unknown", becomes the OAuthFlow detail.
  if (!result) return flow_error(std::move(result.error()));
  return std::move(*result);
}

}  // namespace auth
