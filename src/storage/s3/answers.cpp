/*
 * Turns XML answers of the S3 API into plain structs with libxml2. Each parse reads the text into
 * a document that a unique_ptr frees, checks the root element's name, and walks only the direct
 * children of the root (and of each listed entry) by element name. A missing or unreadable element
 * becomes an empty optional instead of an error, so callers decide what an absent key or size
 * means. Listing times are rewritten through modified_time_text before they are stored.
 */
#include "storage/s3/answers.hpp"

#include <date/date.h>
#include <fmt/format.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <sstream>

namespace storage::s3 {
namespace {

struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

// Loads no external entity or DTD and touches no network; tolerates stray entities.
Doc read_xml(std::string_view xml) {
  // xmlInitParser runs once per process. Threads that reach this at the same time wait on the flag
  // until it has finished.
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  // libxml2 takes the length as int, hence the cast. Unparsable text gives a null pointer and so
  // an empty Doc, which root_named turns into "no root".
  return Doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr,
                           XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

bool named(const xmlNode* node, std::string_view name) {
  // The type test skips text, comment and other non-element nodes that sit between elements.
  return node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name);
}

std::string text_of(const xmlNode* node) {
  // xmlNodeGetContent joins all text below the node, nested elements included, and returns memory
  // that must go back through xmlFree.
  xmlChar* content = xmlNodeGetContent(node);
  std::string out = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return out;
}

std::optional<std::string> child_text(const xmlNode* parent, std::string_view name) {
  // Only the first direct child with that name counts; a later duplicate is ignored.
  for (const xmlNode* child = parent->children; child; child = child->next)
    if (named(child, name)) return text_of(child);
  return std::nullopt;
}

std::optional<std::int64_t> to_int(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be the number. "42" gives 42, but "42x" stops at 'x', and " 42" or "+42"
  // fail, so each of them gives none.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

const xmlNode* root_named(const Doc& doc, std::string_view name) {
  if (!doc) return nullptr;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  return root && named(root, name) ? root : nullptr;
}

}  // namespace

std::optional<ListPage> parse_list_page(std::string_view xml) {
  Doc doc = read_xml(xml);
  const xmlNode* root = root_named(doc, "ListBucketResult");
  if (!root) return std::nullopt;
  ListPage page;
  for (const xmlNode* child = root->children; child; child = child->next) {
    if (named(child, "CommonPrefixes")) {
      if (auto prefix = child_text(child, "Prefix")) page.common_prefixes.push_back(std::move(*prefix));
    } else if (named(child, "Contents")) {
      auto modified = child_text(child, "LastModified");
      // An entry keeps its place even when Key or Size is missing or unreadable. A LastModified
      // that is no valid time is stored as empty.
      page.objects.push_back({child_text(child, "Key"), to_int(child_text(child, "Size")),
                              modified ? modified_time_text(*modified) : std::nullopt});
    } else if (named(child, "KeyCount")) {
      page.key_count = to_int(text_of(child));
    } else if (named(child, "IsTruncated")) {
      // Only the exact text "true" sets the flag; any other text leaves it false.
      page.is_truncated = text_of(child) == "true";
    } else if (named(child, "NextContinuationToken")) {
      page.next_continuation_token = text_of(child);
    }
  }
  return page;
}

std::optional<ErrorAnswer> parse_error_answer(std::string_view xml) {
  Doc doc = read_xml(xml);
  const xmlNode* root = root_named(doc, "Error");
  if (!root) return std::nullopt;
  return ErrorAnswer{child_text(root, "Code"), child_text(root, "Message")};
}

std::optional<std::string> modified_time_text(std::string_view text) {
  // The trailing "Z" is required and stripped, so only UTC times pass. The parser then sees only
  // the date and time with their fraction.
  if (text.empty() || text.back() != 'Z') return std::nullopt;
  std::istringstream in{std::string(text.substr(0, text.size() - 1))};
  date::sys_time<std::chrono::microseconds> time;
  in >> date::parse("%FT%T", time);
  // A failed parse, or any text left after the time, refuses the whole value.
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  std::string out = date::format("%FT%T", seconds);
  // With ".120000" the fraction is 120000 microseconds, written "120000" and trimmed to "12". With
  // ".000" the count is 0 and no fraction is written.
  if (auto micros = (time - seconds).count(); micros > 0) {
    // The {:06d} form keeps leading zeros, so 5 microseconds give "000005" and stay in the right
    // place after the dot.
    std::string fraction = fmt::format("{:06d}", micros);
    while (fraction.back() == '0') fraction.pop_back();
    out += "." + fraction;
  }
  return out + "Z";
}

}  // namespace storage::s3
