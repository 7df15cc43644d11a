// What a mail piece or an export line takes of a claimed lead: its ids and the two flags
// that choose the address and fill the status columns. Plain value.
#pragma once

#include <cstdint>
#include <string>

namespace models {

struct ClaimFlags {
  std::string id;
  std::int64_t lead_id = 0;
  bool enriched = false;
  bool validated = false;
};

}  // namespace models
