/*
 * Reads and upserts the e-mail columns of a tenant's tenant_settings row. read_settings maps the
 * SELECT columns by position into EmailSettings and fills defaults for NULLs. save_email_settings
 * binds fifteen parameters in column order. Secrets pass through in their stored form and are not
 * decrypted here.
 */
#include "email/settings_store.hpp"

#include "core/utc_time.hpp"

namespace email {
namespace {

constexpr std::string_view kRead =
    "SELECT email_provider, email_enabled, email_smtp_host, email_smtp_port, email_smtp_username,\n"
    "       email_smtp_password, email_smtp_use_tls, email_api_key, email_api_domain, email_from_email,\n"
    "       email_from_name, email_reply_to, email_updated_at\n"
    "  FROM tenant_settings WHERE tenant_id = $1";

// A secret column without a new value keeps the stored one (COALESCE with the old row).
constexpr std::string_view kSave =
    "INSERT INTO tenant_settings (tenant_id, email_provider, email_enabled, email_smtp_host, email_smtp_port,\n"
    "    email_smtp_username, email_smtp_password, email_smtp_use_tls, email_api_key, email_api_domain,\n"
    "    email_from_email, email_from_name, email_reply_to, email_updated_at, updated_at)\n"
    "  VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)\n"
    "  ON CONFLICT (tenant_id) DO UPDATE SET\n"
    "    email_provider = EXCLUDED.email_provider, email_enabled = EXCLUDED.email_enabled,\n"
    "    email_smtp_host = EXCLUDED.email_smtp_host, email_smtp_port = EXCLUDED.email_smtp_port,\n"
    "    email_smtp_username = EXCLUDED.email_smtp_username,\n"
    "    email_smtp_password = COALESCE(EXCLUDED.email_smtp_password, tenant_settings.email_smtp_password),\n"
    "    email_smtp_use_tls = EXCLUDED.email_smtp_use_tls,\n"
    "    email_api_key = COALESCE(EXCLUDED.email_api_key, tenant_settings.email_api_key),\n"
    "    email_api_domain = EXCLUDED.email_api_domain, email_from_email = EXCLUDED.email_from_email,\n"
    "    email_from_name = EXCLUDED.email_from_name, email_reply_to = EXCLUDED.email_reply_to,\n"
    "    email_updated_at = EXCLUDED.email_updated_at, updated_at = EXCLUDED.updated_at";

// The indices follow the column order of kRead, so adding a column means changing both.
models::EmailSettings read_settings(db::Row& r) {
  models::EmailSettings s;
  // A NULL provider is handed to from_str as an empty text.
  s.provider = models::EmailProvider::from_str(r.opt_text(0).value_or(""));
  s.enabled = r.opt_bool(1).value_or(false);
  s.smtp_host = r.opt_text(2);
  s.smtp_port = r.opt_i32(3);
  s.smtp_username = r.opt_text(4);
  s.smtp_password = r.opt_text(5);
  // A NULL TLS flag reads as true, while a NULL enabled flag reads as false.
  s.smtp_use_tls = r.opt_bool(6).value_or(true);
  s.api_key = r.opt_text(7);
  s.api_domain = r.opt_text(8);
  s.from_email = r.opt_text(9);
  s.from_name = r.opt_text(10);
  s.reply_to = r.opt_text(11);
  s.updated_at = r.opt_text(12);
  return s;
}

}  // namespace

std::expected<models::EmailSettings, db::AppDbError> get_email_settings(const db::AppDatabase& db,
                                                                        std::string_view tenant_id) {
  // query_one yields an optional row; a tenant with no row gets a default-constructed
  // EmailSettings rather than an error.
  auto row = db.query_one(kRead, {tenant_id}, read_settings);
  if (!row) return std::unexpected(row.error());
  return row->value_or(models::EmailSettings{});
}

std::expected<void, db::AppDbError> save_email_settings(const db::AppDatabase& db, std::string_view tenant_id,
                                                        const models::EmailSettings& s,
                                                        const std::optional<std::string>& stored_password,
                                                        const std::optional<std::string>& stored_api_key) {
  // One timestamp fills both email_updated_at and updated_at, so the two match exactly.
  const std::string now = core::now_rfc3339();
  // The binding order must follow $1 to $15. The secrets inside settings are ignored and the
  // stored forms are bound instead; a nullopt binds NULL, so COALESCE keeps the old value.
  auto done = db.query(kSave, {tenant_id, s.provider.to_string(), s.enabled, s.smtp_host, s.smtp_port,
                               s.smtp_username, stored_password, s.smtp_use_tls, stored_api_key, s.api_domain,
                               s.from_email, s.from_name, s.reply_to, now, now});
  // Errors from the statement pass through unchanged; nothing is retried.
  if (!done) return std::unexpected(done.error());
  return {};
}

}  // namespace email
