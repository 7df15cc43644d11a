/*
 * generate_imb checks the mailer ID, serial number and routing code, then builds ImbData.
 * to_string_representation concatenates the fields in order: barcode id, service type, mailer id,
 * serial number, routing code.
 */
#include "presort/imb.hpp"

#include <fmt/format.h>

namespace presort::imb {
namespace {

bool all_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

std::string ImbData::to_string_representation() const {
  return barcode_id + service_type + mailer_id + serial_number + routing_code;
}

// A 6-digit mailer ID takes a 9-digit serial and any other takes 6, so a valid pair is 15 digits
// either way (6+9 or 9+6).
std::size_t serial_width(std::string_view mailer_id) { return mailer_id.size() == 6 ? 9 : 6; }

std::expected<ImbData, std::string> generate_imb(std::string_view mailer_id, std::string_view serial_number,
                                                 std::string_view zip5, const std::optional<std::string>& zip4,
                                                 const std::optional<std::string>& delivery_point,
                                                 MailClass mail_class) {
  std::string routing(zip5);
  // ZIP+4 is appended only when non-empty, and the delivery point only after it. For example,
  // "12345" + "6789" + "01" gives 11 digits, while a delivery point without ZIP+4 is dropped.
  if (present(zip4)) {
    routing += *zip4;
    if (present(delivery_point)) routing += *delivery_point;
  }
  // The mailer ID is checked first because it decides the serial's width.
  if ((mailer_id.size() != 6 && mailer_id.size() != 9) || !all_digits(mailer_id))
    return std::unexpected(std::string("Mailer ID must be 6 or 9 digits"));
  const std::size_t width = serial_width(mailer_id);
  if (serial_number.size() != width || !all_digits(serial_number))
    return std::unexpected(fmt::format("Serial number must be {} digits for {}-digit mailer ID", width, mailer_id.size()));
  const std::size_t length = routing.size();
  // all_digits accepts an empty text, so an empty zip5 with no ZIP+4 passes as a length-0 routing
  // code.
  if ((length != 0 && length != 5 && length != 9 && length != 11) || !all_digits(routing))
    return std::unexpected(std::string("Routing code must be 0, 5, 9, or 11 digits"));
  // The barcode id is always "00"; the service type is "080" for MarketingMail and "040"
  // otherwise.
  return ImbData{"00", mail_class == MailClass::MarketingMail ? "080" : "040", std::string(mailer_id),
                 std::string(serial_number), std::move(routing)};
}

}  // namespace presort::imb
