/*
 * Builds header values. CR and LF are stripped and invalid UTF-8 is replaced first. Printable
 * ASCII then passes through, and other text becomes base64 encoded words, one per folded line.
 * Display names are used as typed, quoted, or encoded.
 */
#include "email/header_text.hpp"

#include <cstdint>
#include <span>

#include "core/base64.hpp"
#include "core/utf8.hpp"

namespace email {
namespace {

// 45 bytes make 60 base64 characters: with "=?UTF-8?B?" and "?=" a word of 72.
constexpr std::size_t kWordBytes = 45;

// Tab and every byte from 0x80 up count as not plain, so either one forces encoding.
bool plain_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

// The length of the longest prefix of at most `limit` bytes that ends on a character boundary.
std::size_t whole_characters(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Backs up while the byte just past the prefix continues a character; e.g. a 3-byte character at
  // bytes 44 to 46 with limit 45 gives 44, so it moves whole to the next word.
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

std::string encoded_words(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t n = whole_characters(text, kWordBytes);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + core::encode_base64(std::span(bytes, n)) + "?=";
    text.remove_prefix(n);
  }
  return out;
}

bool is_atom_text(char c) {
  const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // Space counts here, so a name such as "Ivy Invitee" needs no quotes.
  return alnum || c == ' ' || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

std::string display_name(std::string_view name) {
  const std::string clean = core::to_valid_utf8(without_line_breaks(name));
  if (!plain_ascii(clean)) return encoded_words(clean);
  bool atoms = true;
  for (char c : clean) atoms = atoms && is_atom_text(c);
  if (atoms) return clean;
  // Other ASCII names are quoted, with a backslash before each quote and backslash; e.g. Doe, Jane
  // becomes "Doe, Jane".
  std::string quoted = "\"";
  for (char c : clean) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string without_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

std::string encoded_header_text(std::string_view text) {
  const std::string clean = core::to_valid_utf8(without_line_breaks(text));
  return plain_ascii(clean) ? clean : encoded_words(clean);
}

std::string mailbox_header(const Mailbox& mailbox) {
  // An absent or empty name gives the bare address.
  if (!mailbox.name || mailbox.name->empty()) return mailbox.address;
  return display_name(*mailbox.name) + " <" + mailbox.address + ">";
}

}  // namespace email
