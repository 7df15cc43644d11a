#include "leads/kept_reads.hpp"

namespace leads {

std::string kept_read_key(std::string_view sql, const db::Params& params) {
  // Lengths before values: no two different statements or values give the same key.
  std::string key = std::to_string(sql.size()) + ':' + std::string(sql);
  for (const auto& p : params) {
    key += '|' + std::to_string(p.type());
    if (p.value()) key += ':' + std::to_string(p.value()->size()) + ':' + *p.value();
  }
  return key;
}

}  // namespace leads
