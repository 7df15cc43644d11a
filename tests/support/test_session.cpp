#include "support/test_session.hpp"

#include "auth/current_session.hpp"

namespace test_support {

void set_session_subject(std::optional<std::string> subject) {
  auto session = auth::CURRENT_SESSION.lock();
  if (!subject) return session->reset();
  auth::AuthSession signed_in;
  signed_in.user.sub = std::move(*subject);
  signed_in.expires_at = 1;  // long past: only the session query and the refresh look at it
  *session = std::move(signed_in);
}

}  // namespace test_support
