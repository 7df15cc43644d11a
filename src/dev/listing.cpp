/*
 * Builds a ListQuery for list_page from optional paging and search arguments.
 */
#include "dev/listing.hpp"

#include "core/unicode_case.hpp"

namespace dev {

ListQuery list_query(std::optional<std::int32_t> limit, std::optional<std::int32_t> offset,
                     const std::optional<std::string>& search) {
  ListQuery query{.limit = limit.value_or(50), .offset = offset.value_or(0)};
  // Search "Acme" gives "%acme%".
  if (search) query.pattern = "%" + core::to_lower_full(*search) + "%";
  return query;
}

}  // namespace dev
