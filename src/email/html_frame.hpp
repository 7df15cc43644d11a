// The frame every HTML e-mail of the program shares: the document with the four common style
// rules and the product's header, around a message's own rules and content. Pure; safe from
// any thread.
#pragma once

#include <string>
#include <string_view>

namespace email {

// "\n<!DOCTYPE html>..." up to "</html>\n": `style_rules` (whole lines, indented eight
// blanks) after the common rules, `content` (whole lines, indented twelve) inside the
// content div.
std::string html_document(std::string_view style_rules, std::string_view content);

}  // namespace email
