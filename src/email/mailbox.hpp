// One mailbox of a message header: a bare address ("ivy@example.com") or a display name
// and the address in angle brackets ("Ivy Invitee <ivy@example.com>"). Plain values and
// pure functions; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace email {

struct Mailbox {
  std::optional<std::string> name;  // without quotes; may hold any UTF-8 text
  std::string address;              // local part "@" domain, ASCII only

  bool operator==(const Mailbox&) const = default;
};

// The mailbox of `text` (white space around it and around the name ignored; the name may
// be a quoted string). The error is the parser's description: "Missing domain or user",
// "Invalid email user", "Invalid email domain" or "Invalid input found".
std::expected<Mailbox, std::string> parse_mailbox(std::string_view text);

}  // namespace email
