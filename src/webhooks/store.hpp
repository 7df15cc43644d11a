// The webhook table of the application database: one statement per operation on the
// database's pool, no transaction, no lock of its own; safe from any thread. Secrets are
// taken and given in their stored (encrypted) form.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/app_database.hpp"
#include "webhooks/records.hpp"

namespace webhooks {

// What an update does to the stored secret.
struct KeepSecret {};
struct ClearSecret {};
struct SetSecret {
  std::string stored;
};
using SecretChange = std::variant<KeepSecret, ClearSecret, SetSecret>;

// The tenant's webhooks, newest first. An `events` text that is no JSON array of texts
// reads as an empty list; a NULL `enabled` reads as true.
std::expected<std::vector<Webhook>, db::AppDbError> get_webhooks(const db::AppDatabase& db,
                                                                std::string_view tenant_id);

// Stores a new enabled webhook (new id, created and updated now) and gives it back.
std::expected<Webhook, db::AppDbError> create_webhook(const db::AppDatabase& db, std::string_view tenant_id,
                                                     std::string_view name, std::string_view url,
                                                     const std::optional<std::string>& stored_secret,
                                                     const std::vector<std::string>& events);

// Changes the tenant's webhook `id`; false when the tenant has no webhook of that id.
std::expected<bool, db::AppDbError> update_webhook(const db::AppDatabase& db, std::string_view id,
                                                  std::string_view tenant_id, std::string_view name,
                                                  std::string_view url, const SecretChange& secret, bool enabled,
                                                  const std::vector<std::string>& events);

// Removes the tenant's webhook `id`; false when the tenant has no webhook of that id.
std::expected<bool, db::AppDbError> delete_webhook(const db::AppDatabase& db, std::string_view id,
                                                  std::string_view tenant_id);

// Records a delivery attempt now with its status ("success" or "failed"). An unknown id
// changes nothing and is no error.
std::expected<void, db::AppDbError> update_webhook_status(const db::AppDatabase& db, std::string_view id,
                                                         std::string_view status);

}  // namespace webhooks
