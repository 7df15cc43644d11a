// What a batch keeps while it runs: each lead whose answer counts is marked (enriched or
// validated) and billed as that answer arrives, the flag and one usage event in one
// transaction, so a batch that ends part-way keeps exactly the work it was answered and
// charged for. Any number of request tasks may call keep() at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "db/app_database.hpp"

namespace enrichment {

class BatchPersister {
 public:
  enum class Flag { Enriched, Validated };

  BatchPersister(const db::AppDatabase& db, std::string tenant_id, std::string user_id, Flag flag)
      : db_(db), tenant_id_(std::move(tenant_id)), user_id_(std::move(user_id)), flag_(flag) {}
  BatchPersister(const BatchPersister&) = delete;
  BatchPersister& operator=(const BatchPersister&) = delete;

  // Marks the tenant's claimed lead and records one usage event of the flag's kind; on a
  // failure neither is kept and the first failure's text is remembered.
  void keep(std::string_view claimed_lead_id);
  // How many leads were marked and billed so far.
  std::uint32_t billed() const;
  // "Failed to batch-mark enriched: ..." (or validated) after a failed keep().
  std::optional<std::string> failure() const;

 private:
  const db::AppDatabase& db_;
  const std::string tenant_id_, user_id_;
  const Flag flag_;
  mutable std::mutex mutex_;
  std::uint32_t billed_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace enrichment
