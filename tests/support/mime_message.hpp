// A received e-mail read with a real MIME parser (GMime): decoded subject and mailboxes,
// the header names in order, the top content type and the leaf parts in order with their
// types, charsets and decoded bodies. For tests of what went over the wire.
// Pure function; safe from any thread once GMime is initialised (it does so itself).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct MimeLeaf {
  std::string type;     // "text/plain"
  std::string charset;  // the Content-Type parameter, as written
  std::string body;     // the transfer encoding undone
};

struct MimeMessage {
  std::string subject;  // RFC 2047 words decoded
  std::string from_name, from_address;
  std::string to_name, to_address;
  std::string content_type;  // of the top part, "multipart/alternative"
  std::vector<std::string> header_names;
  std::vector<MimeLeaf> parts;  // depth first
};

// Throws std::runtime_error when `raw` is no message.
MimeMessage parse_mime_message(const std::string& raw);

// Test failures unless `message` is multipart/alternative of exactly a UTF-8 plain-text part
// with `text` and then a UTF-8 HTML part with `html` (line ends compared as LF).
void expect_text_and_html(const MimeMessage& message, std::string_view text, std::string_view html);

}  // namespace testing_support
