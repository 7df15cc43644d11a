// The presorted exports of a tenant's selected claimed leads: one mailing list in mailing
// order with presort columns (and barcode digits when the tenant has a mailer id), to a
// local file or to cloud storage. The presort allowance is checked and the pieces recorded
// as usage under the tenant's presort lock, so exports of one tenant that run at once pass
// the limits one after the other. Safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/app_state.hpp"
#include "export/presort_records.hpp"

namespace exports {

struct PresortRequest {
  std::vector<std::string> claimed_lead_ids;
  std::string mail_class;  // "marketing" for Marketing Mail, anything else First-Class
  bool exclude_non_deliverable = true;
  std::optional<std::vector<std::string>> rule_ids;  // null: every enabled rule
};

// The bodies for a signed-in user who is no viewer; the error is the text to answer. The
// quota's denial comes before any file is written or serial issued.
std::expected<PresortExportResult, std::string> export_claimed_leads_with_presort_impl(
    const app::AppState& state, std::string_view tenant_id, const std::string& user_id, const PresortRequest& request,
    const std::string& file_path);
std::expected<CloudPresortExportResult, std::string> export_claimed_leads_cloud_with_presort_impl(
    const app::AppState& state, std::string_view tenant_id, const std::string& user_id, const PresortRequest& request);

}  // namespace exports
