// The invitation link of an invitation e-mail: the web application's origin from the setting
// INVITE_URL_BASE, then "/invite/", then the invitation's token. Without the setting there is
// no link, and no invitation e-mail goes out: the invitee still finds the invitation in the
// program after signing in. Safe from any thread (reads the environment only).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace org {

// INVITE_URL_BASE without surrounding white space and trailing "/"; none when unset or blank.
std::optional<std::string> invite_url_base();

// `base` + "/invite/" + `token`.
std::string invitation_link(std::string_view base, std::string_view token);

}  // namespace org
