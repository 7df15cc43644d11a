// Presort input: a first line "<mailer id>\t<mail class>\t<exclude 0|1>", then one piece per
// line "<zip5>\t<zip4>\t<deliverable 0|1>\t<delivery point>" (a missing field is absent).
// The pieces go through the preview, the engine and its statistics, and each presorted piece
// gets its barcode with a serial as the serial store issues them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "presort/engine.hpp"
#include "presort/imb.hpp"
#include "presort/preview.hpp"

namespace {

// Keeps empty parts and always appends the last one. For example, "a\t\tb" gives "a", "", "b", and
// a trailing separator adds a final empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Tells a missing field from an empty one. With "12345" zip4 is nullopt, while with "12345\t" it
// is an empty string.
std::optional<std::string> field(const std::vector<std::string_view>& fields, std::size_t i) {
  if (i >= fields.size()) return std::nullopt;
  return std::string(fields[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // split always returns at least one part, so lines[0] and head[0] exist even for empty input. A
  // blank first line gives an empty mailer id, and a header without tabs gives the mail-class
  // parser an empty text.
  const auto lines = split(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
  const auto head = split(lines[0], '\t');
  const std::string mailer_id(head[0]);
  const auto mail_class = presort::parse_mail_class(head.size() > 1 ? head[1] : "");
  const bool exclude = head.size() > 2 && head[2] == "1";

  std::vector<presort::PresortAddress> pieces;
  std::vector<std::optional<std::string>> delivery_points;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto fields = split(lines[i], '\t');
    presort::PresortAddress piece;
    piece.claimed_lead_id = fmt::format("claimed-{}", i);
    piece.street = "1 Main St";
    piece.city = "Harrisburg";
    piece.state = "PA";
    // fields[0] always exists, so a blank piece line still makes a piece, with an empty zip5.
    piece.zip5 = std::string(fields[0]);
    piece.zip4 = field(fields, 1);
    piece.is_deliverable = fields.size() > 2 && fields[2] == "1";
    piece.lead_id = static_cast<std::int64_t>(i);
    pieces.push_back(std::move(piece));
    delivery_points.push_back(field(fields, 3));
  }

  (void)presort::engine::preview_presort(pieces, mail_class, exclude).to_json();
  // The preview works on the raw pieces. The statistics and bundle output use this run's presorted
  // pieces, bundles and exclusions.
  auto run = presort::engine::presort_addresses(pieces, exclude);
  (void)presort::engine::calculate_statistics(run.pieces, run.bundles, run.exclusions).to_json();
  for (const auto& bundle : run.bundles) (void)bundle.to_json();

  const std::size_t width = presort::imb::serial_width(mailer_id);
  for (std::size_t i = 0; i < run.pieces.size(); ++i) {
    const auto& piece = run.pieces[i];
    // The serial is the piece's 1-based position, zero-padded to the mailer id's serial width.
    // With width 6, the third piece gets "000003".
    const std::string serial = fmt::format("{:0{}}", i + 1, width);
    auto imb = presort::imb::generate_imb(mailer_id, serial, piece.zip5, piece.zip4,
                                          delivery_points[static_cast<std::size_t>(piece.lead_id) - 1], mail_class);
    // A barcode is rendered only when generate_imb produced one.
    if (imb) (void)imb->to_string_representation();
  }
  return 0;
}
