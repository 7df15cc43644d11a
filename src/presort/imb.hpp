// The digits of an Intelligent Mail barcode: a 20-digit tracking code (barcode id, service
// type, mailer id, serial number) and the routing code of the piece's ZIP Code, checked and
// written as one digit string. No bar pattern, no check code. Pure; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "presort/types.hpp"

namespace presort::imb {

struct ImbData {
  std::string barcode_id;    // always "00"
  std::string service_type;  // "040" First-Class Mail, "080" Marketing Mail
  std::string mailer_id;     // 6 or 9 digits
  std::string serial_number; // 9 digits with a 6-digit mailer id, 6 with a 9-digit one
  std::string routing_code;  // 0, 5, 9 or 11 digits

  // The five fields one after the other (the routing code only when not empty): 20, 25, 29
  // or 31 digits.
  std::string to_string_representation() const;
};

// The serial width a mailer id leaves: 9 for exactly 6 characters, else 6.
std::size_t serial_width(std::string_view mailer_id);

// The barcode of a piece. The routing code is zip5, then zip4 when present and not empty,
// then the delivery point when that and zip4 are present and not empty. The first failing
// check is the error: "Mailer ID must be 6 or 9 digits", "Serial number must be <w> digits
// for <n>-digit mailer ID", "Routing code must be 0, 5, 9, or 11 digits".
std::expected<ImbData, std::string> generate_imb(std::string_view mailer_id, std::string_view serial_number,
                                                 std::string_view zip5, const std::optional<std::string>& zip4,
                                                 const std::optional<std::string>& delivery_point,
                                                 MailClass mail_class);

}  // namespace presort::imb
