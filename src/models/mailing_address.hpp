// What a mail piece takes of a court-record lead: the defendant's mailing addresses, named as
// the Lead's own fields. Plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace models {

struct MailingAddress {
  std::int64_t id = 0;  // the lead's
  std::optional<std::string> defendant_street;
  std::optional<std::string> defendant_city;
  std::optional<std::string> defendant_state;
  std::optional<std::string> defendant_zip;
  std::optional<std::string> defendant_validated_street;
  std::optional<std::string> defendant_validated_city;
  std::optional<std::string> defendant_validated_state;
  std::optional<std::string> defendant_validated_zip;
  std::optional<std::string> defendant_validated_zip4;
  std::optional<bool> defendant_address_deliverable;
};

}  // namespace models
