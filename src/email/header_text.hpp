// Header values of an outgoing message: line breaks removed, so no value can start a header
// of its own, and text that is not plain ASCII as RFC 2047 encoded words (UTF-8, base64).
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "email/mailbox.hpp"

namespace email {

// `text` without its CR and LF characters.
std::string without_line_breaks(std::string_view text);

// An unstructured value (a subject): printable ASCII as it is, anything else as encoded
// words of at most 75 characters, folded onto continuation lines. Line breaks are removed
// first; invalid UTF-8 is replaced.
std::string encoded_header_text(std::string_view text);

// "address", or "name <address>" with the name quoted or encoded as it needs.
std::string mailbox_header(const Mailbox& mailbox);

}  // namespace email
