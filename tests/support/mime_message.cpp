/*
 * Reads raw mail into plain strings with GMime, initialising the library once per process. It
 * copies out the subject, the first From and To mailboxes, the header names and the leaf parts. It
 * releases every GMime object before returning, so the result holds no library memory.
 * collect_leaves recurses through multiparts depth first and writes each leaf's decoded content
 * into a memory stream. expect_text_and_html checks the two-part alternative shape built from
 * those leaves.
 */
#include "support/mime_message.hpp"

#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace testing_support {
namespace {

std::string lf(std::string_view text) {
  std::string out(text);
  // Erasing one character at the CRLF's position drops only the CR, so "a\r\nb" becomes "a\nb". A
  // lone CR is kept.
  for (std::size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
  return out;
}

// GMime returns null for absent values; these become "".
std::string text_of(const char* text) { return text ? text : ""; }

std::string mime_type(GMimeObject* object) {
  char* type = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(object));
  std::string out = text_of(type);
  // The MIME type string is allocated for the caller, so it is copied and then freed.
  g_free(type);
  return out;
}

void mailbox(InternetAddressList* list, std::string& name, std::string& address) {
  // Only the first address is read. A null or empty list leaves both outputs untouched, and a
  // non-mailbox entry, such as a group, sets only the name.
  if (!list || internet_address_list_length(list) < 1) return;
  InternetAddress* first = internet_address_list_get_address(list, 0);
  name = text_of(internet_address_get_name(first));
  if (INTERNET_ADDRESS_IS_MAILBOX(first)) address = text_of(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(first)));
}

void collect_leaves(GMimeObject* object, std::vector<MimeLeaf>& out) {
  if (GMIME_IS_MULTIPART(object)) {
    auto* multipart = GMIME_MULTIPART(object);
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
      collect_leaves(g_mime_multipart_get_part(multipart, i), out);
    return;
  }
  // Objects that are neither multipart nor a plain part, such as an embedded message part,
  // contribute no leaf.
  if (!GMIME_IS_PART(object)) return;
  MimeLeaf leaf{mime_type(object), text_of(g_mime_object_get_content_type_parameter(object, "charset")), {}};
  if (GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(object))) {
    GMimeStream* stream = g_mime_stream_mem_new();
    // Writing through the data wrapper undoes the transfer encoding, so base64 or quoted-printable
    // bodies arrive decoded.
    g_mime_data_wrapper_write_to_stream(content, stream);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    leaf.body.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
    // The byte array belongs to the memory stream, so the body is copied out before the stream is
    // released.
    g_object_unref(stream);
  }
  out.push_back(std::move(leaf));
}

}  // namespace

MimeMessage parse_mime_message(const std::string& raw) {
  static std::once_flag once;
  // call_once makes the one-time initialisation safe when several threads parse at once.
  std::call_once(once, [] { g_mime_init(); });
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.data(), raw.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  g_object_unref(parser);
  // The constructed message keeps what it needs, so parser and stream can be released here.
  g_object_unref(stream);
  if (!message) throw std::runtime_error("not a MIME message");

  MimeMessage out;
  out.subject = text_of(g_mime_message_get_subject(message));
  mailbox(g_mime_message_get_from(message), out.from_name, out.from_address);
  mailbox(g_mime_message_get_to(message), out.to_name, out.to_address);
  GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
  for (int i = 0; i < g_mime_header_list_get_count(headers); ++i)
    out.header_names.push_back(text_of(g_mime_header_get_name(g_mime_header_list_get_header_at(headers, i))));
  if (GMimeObject* body = g_mime_message_get_mime_part(message)) {
    out.content_type = mime_type(body);
    collect_leaves(body, out.parts);
  }
  g_object_unref(message);
  return out;
}

void expect_text_and_html(const MimeMessage& message, std::string_view text, std::string_view html) {
  EXPECT_EQ(message.content_type, "multipart/alternative");
  // ASSERT stops the check when the count differs, so parts[0] and parts[1] are never read out of
  // range.
  ASSERT_EQ(message.parts.size(), 2u);
  EXPECT_EQ(message.parts[0].type, "text/plain");
  EXPECT_EQ(message.parts[0].charset, "utf-8");
  EXPECT_EQ(lf(message.parts[0].body), lf(text));
  EXPECT_EQ(message.parts[1].type, "text/html");
  EXPECT_EQ(message.parts[1].charset, "utf-8");
  EXPECT_EQ(lf(message.parts[1].body), lf(html));
}

}  // namespace testing_support
