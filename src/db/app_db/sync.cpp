/*
 * Provisions the local user and tenant for a sign-in from the identity provider, inside one
 * transaction on one connection. sync_user_from_auth_provider opens the transaction.
 * Provisioning::run then locks on the subject and either updates the user the subject already maps
 * to, or creates a user. A new user's tenant comes from a single open invitation, from a new
 * tenant of their own, or from the organization mapping. A failure rolls everything back; success
 * commits and returns the user with their tenant.
 */
#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "db/app_database.hpp"
#include "db/app_db/connection_reads.hpp"
#include "db/app_db/invitation_row.hpp"
#include "models/invitation.hpp"

namespace db {
namespace {

using UserAndTenant = std::pair<models::User, models::Tenant>;
template <class T>
using Result = std::expected<T, AppDbError>;

// Concurrent first sign-ins of one subject wait here for each other, until commit.
constexpr std::string_view kLockSubject = "SELECT pg_advisory_xact_lock(hashtextextended('user-sync:' || $1, 0))";
constexpr std::string_view kUserMapping =
    "SELECT local_id FROM zitadel_mappings WHERE zitadel_id = $1 AND entity_type = 'user'";
constexpr std::string_view kOrgMapping =
    "SELECT local_id FROM zitadel_mappings WHERE zitadel_id = $1 AND entity_type = 'org'";

// A NULL e-mail keeps the stored one.
constexpr std::string_view kUpdateUserWithNames =
    "UPDATE users SET email = COALESCE($1, email), first_name = $2, last_name = $3, updated_at = $4\n"
    "WHERE id = $5";
// Used when the incoming names should not replace the stored ones; the e-mail is treated as in
// kUpdateUserWithNames.
constexpr std::string_view kUpdateUser = "UPDATE users SET email = COALESCE($1, email), updated_at = $2 WHERE id = $3";
// Another user holding the address gets a placeholder of its own: $4 || id || $5.
constexpr std::string_view kReleaseAddress =
    "UPDATE users SET email = $4 || id || $5, updated_at = $2 WHERE email = $1 AND id <> $3";
constexpr std::string_view kRenameTenant = "UPDATE tenants SET name = $1, updated_at = $2 WHERE id = $3";
constexpr std::string_view kCountMembership = "SELECT COUNT(*) FROM user_tenants WHERE user_id = $1 AND tenant_id = $2";
// Every membership written here is marked primary.
constexpr std::string_view kInsertMembership =
    "INSERT INTO user_tenants (id, user_id, tenant_id, role, is_primary, joined_at)\n"
    "VALUES ($1, $2, $3, $4, true, $5)";

// Newest first. Two rows are enough to tell one invitation from several.
constexpr std::string_view kOpenInvitation =
    "SELECT id, tenant_id, email, role, invited_by, token, expires_at, accepted_at, created_at\n"
    "FROM invitations\n"
    "WHERE email = $1 AND accepted_at IS NULL AND expires_at > $2\n"
    "ORDER BY created_at DESC LIMIT 2";
// Every tenant created at sign-in starts on the 'free' plan.
constexpr std::string_view kInsertTenant =
    "INSERT INTO tenants (id, name, plan_id, created_at, updated_at)\n"
    "VALUES ($1, $2, 'free', $3, $3)";
// An organization stays with the tenant it was first mapped to.
constexpr std::string_view kMapOrg =
    "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id, created_at)\n"
    "VALUES ($1, 'org', $2, $3)\n"
    "ON CONFLICT (zitadel_id) DO NOTHING";
constexpr std::string_view kInsertUser =
    "INSERT INTO users (id, tenant_id, email, first_name, last_name, role, is_active, created_at, updated_at)\n"
    "VALUES ($1, $2, $3, $4, $5, $6, true, $7, $7)";
// Unlike kMapOrg, a conflict here points the subject's mapping at the new user and resets its
// created_at.
constexpr std::string_view kMapUser =
    "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id, created_at)\n"
    "VALUES ($1, 'user', $2, $3)\n"
    "ON CONFLICT (zitadel_id) DO UPDATE SET\n"
    "local_id = excluded.local_id,\n"
    "created_at = excluded.created_at";
// Accepting the invitation stops kOpenInvitation from finding it on later sign-ins.
constexpr std::string_view kAcceptInvitation = "UPDATE invitations SET accepted_at = $1 WHERE id = $2";

// Appended to generated tenant names, for example "A B's Organization". known_user uses it to
// recognise a generated name that a company name may replace.
constexpr std::string_view kOrganizationSuffix = "'s Organization";

Result<std::string> new_id() {
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  return *id;
}

// An absent value and an empty string both count as not present.
bool is_present(const std::optional<std::string>& text) { return text && !text->empty(); }

// One provisioning run on one connection inside its transaction; `now` serves every write.
struct Provisioning {
  PgConnection& connection;
  // Initialised once at construction, so every write in one run carries the same timestamp.
  std::string now = core::now_rfc3339();
  // These views point into the caller's strings, so a Provisioning must not outlive the call that
  // built it.
  std::string_view subject, email, first_name, last_name, role;
  const std::optional<std::string>& org_id;
  const std::optional<std::string>& company_name;
  bool self_registered, email_verified;

  // Every statement goes to the one held connection, so it runs inside the transaction begun by
  // the caller.
  Result<PgResult> exec(std::string_view sql, const Params& params) { return exec_on(connection, sql, params); }
  template <class Read>
  auto one(std::string_view sql, const Params& params, Read read) {
    return AppDatabase::first_row(exec(sql, params), read);
  }
  static std::string local_id(Row& r) { return r.text(0); }

  // The address the person is known by: only one the provider has verified.
  std::optional<std::string> verified_address() const {
    // An unverified or empty address gives none. The stored e-mail is then kept for a known user,
    // and a new user gets a placeholder.
    if (!email_verified || email.empty()) return std::nullopt;
    return std::string(email);
  }

  // A verified address belongs to its owner: whoever else holds it (stored before it was
  // verified, or through another identity) gives it up for a placeholder.
  Result<PgResult> take_address(const std::string& address, std::string_view user_id) {
    // Parameters: $1 the address, $2 now, $3 the user who keeps it, $4 and $5 the placeholder
    // parts. Each displaced user gets prefix + their own id + domain, so the placeholders differ.
    return exec(kReleaseAddress, {address, now, user_id, AppDatabase::kPlaceholderEmailPrefix,
                                  AppDatabase::kPlaceholderEmailDomain});
  }

  Result<UserAndTenant> run() {
    // The transaction-scoped advisory lock is released only at COMMIT or ROLLBACK. A second run
    // for the same subject waits here, then finds the mapping the first wrote and takes the
    // known_user path.
    if (auto locked = exec(kLockSubject, {subject}); !locked) return std::unexpected(locked.error());
    auto known = one(kUserMapping, {subject}, local_id);
    if (!known) return std::unexpected(known.error());
    return *known ? known_user(**known) : new_user();
  }

  Result<UserAndTenant> known_user(const std::string& user_id) {
    auto stored = get_user_by_id_internal(connection, user_id);
    if (!stored) return std::unexpected(stored.error());
    // Incoming names count as real only when both are non-empty and are not the placeholders
    // "Unknown" and "User".
    const bool carries_names =
        !first_name.empty() && !last_name.empty() && first_name != "Unknown" && last_name != "User";
    const auto& u0 = *stored;
    // A missing user row, or stored names that are empty or placeholders, allow replacement.
    // Example: stored "Unknown"/"User" with incoming "A"/"B" selects kUpdateUserWithNames; stored
    // real names are never overwritten.
    const bool stored_placeholders = !u0 || u0->first_name.empty() || u0->last_name.empty() ||
                                     u0->first_name == "Unknown" || u0->last_name == "User";
    const auto address = verified_address();
    if (address) {
      // The address is released first, so no other row holds it when this user's row takes it.
      if (auto taken = take_address(*address, user_id); !taken) return std::unexpected(taken.error());
    }
    const Param new_email(address);
    auto updated = carries_names && stored_placeholders
                       ? exec(kUpdateUserWithNames, {new_email, first_name, last_name, now, user_id})
                       : exec(kUpdateUser, {new_email, now, user_id});
    if (!updated) return std::unexpected(updated.error());

    // The user is read again so the caller gets the stored values. A user row that is still
    // missing, for example from a stale mapping, becomes not_found.
    auto user = get_user_by_id_internal(connection, user_id);
    if (!user) return std::unexpected(user.error());
    if (!*user) return std::unexpected(AppDbError::not_found());
    auto tenant = get_tenant_by_id_internal(connection, (*user)->tenant_id);
    if (!tenant) return std::unexpected(tenant.error());
    if (!*tenant) return std::unexpected(AppDbError::not_found());

    // Only an empty or generated name gives way to the company name; any other name is kept. The
    // in-memory copy is updated so no re-read is needed.
    if (is_present(company_name) && ((*tenant)->name.empty() || (*tenant)->name.ends_with(kOrganizationSuffix))) {
      if (auto renamed = exec(kRenameTenant, {*company_name, now, (*tenant)->id}); !renamed)
        return std::unexpected(renamed.error());
      (*tenant)->name = *company_name;
    }

    auto memberships = one(kCountMembership, {user_id, (*user)->tenant_id}, [](Row& r) { return r.i64(0); });
    if (!memberships) return std::unexpected(memberships.error());
    // A missing membership in the user's own tenant is added, using the role stored on the user.
    if (memberships->value_or(0) <= 0) {
      if (auto added = add_membership(user_id, (*user)->tenant_id, (*user)->role.text()); !added)
        return std::unexpected(added.error());
    }
    return UserAndTenant{std::move(**user), std::move(**tenant)};
  }

  Result<UserAndTenant> new_user() {
    std::optional<models::Invitation> invitation;
    bool several_invitations = false;
    const auto address = verified_address();
    if (address) {
      // Only a verified address is used to look up invitations.
      auto found = AppDatabase::all_rows(exec(kOpenInvitation, {*address, now}), read_invitation);
      if (!found) return std::unexpected(found.error());
      // More than one: the person chooses among them later, none is taken on their behalf.
      several_invitations = found->size() > 1;
      // Exactly one invitation is used. With several, none is chosen.
      if (found->size() == 1) invitation = std::move(found->front());
    }

    std::string tenant_id, user_role;
    if (invitation) {
      tenant_id = invitation->tenant_id;
      user_role = invitation->role;
    } else if (self_registered || several_invitations) {
      auto created = create_own_tenant();
      if (!created) return std::unexpected(created.error());
      tenant_id = std::move(*created);
      user_role = "admin";
    } else {
      // Without an organization id, or with one that maps to no tenant, the run fails with
      // not_found and the caller rolls it back.
      if (!is_present(org_id)) return std::unexpected(AppDbError::not_found());
      auto mapped = one(kOrgMapping, {*org_id}, local_id);
      if (!mapped) return std::unexpected(mapped.error());
      if (!*mapped) return std::unexpected(AppDbError::not_found());
      tenant_id = std::move(**mapped);
      // Only on this path does the role from the provider apply.
      user_role = std::string(role);
    }

    auto user_id = new_id();
    if (!user_id) return std::unexpected(user_id.error());
    // The address is released before the insert, so the new row is the only one holding it.
    if (address) {
      if (auto taken = take_address(*address, *user_id); !taken) return std::unexpected(taken.error());
    }
    // Without a verified address, the user gets a placeholder built from their own new id.
    const std::string stored_email = address ? *address : AppDatabase::placeholder_email(*user_id);
    if (auto r = exec(kInsertUser, {*user_id, tenant_id, stored_email, first_name, last_name, user_role, now}); !r)
      return std::unexpected(r.error());
    if (auto r = exec(kMapUser, {subject, *user_id, now}); !r) return std::unexpected(r.error());
    if (invitation) {
      if (auto r = exec(kAcceptInvitation, {now, invitation->id}); !r) return std::unexpected(r.error());
    }
    if (auto r = add_membership(*user_id, tenant_id, user_role); !r) return std::unexpected(r.error());

    auto user = get_user_by_id_internal(connection, *user_id);
    if (!user) return std::unexpected(user.error());
    auto tenant = get_tenant_by_id_internal(connection, tenant_id);
    if (!tenant) return std::unexpected(tenant.error());
    // A missing user or tenant after these writes is reported as not_found.
    if (!*user || !*tenant) return std::unexpected(AppDbError::not_found());
    return UserAndTenant{std::move(**user), std::move(**tenant)};
  }

  // A tenant of the person's own, with its organization id mapped to it unless taken.
  Result<std::string> create_own_tenant() {
    auto tenant_id = new_id();
    // A UUID failure is already the error this function returns, so it is passed through
    // unchanged.
    if (!tenant_id) return tenant_id;
    // The company name is used when present. Otherwise the name is built from the person's names,
    // for example "A B's Organization".
    const std::string name = is_present(company_name)
                                 ? *company_name
                                 : std::string(first_name) + " " + std::string(last_name) + std::string(kOrganizationSuffix);
    if (auto r = exec(kInsertTenant, {*tenant_id, name, now}); !r) return std::unexpected(r.error());
    if (is_present(org_id)) {
      // If the organization is already mapped, kMapOrg leaves that mapping to its first tenant.
      if (auto r = exec(kMapOrg, {*org_id, *tenant_id, now}); !r) return std::unexpected(r.error());
    }
    return tenant_id;
  }

  // Each membership gets a fresh id and the run's shared timestamp.
  Result<PgResult> add_membership(std::string_view user_id, std::string_view tenant_id, std::string_view role_text) {
    auto id = new_id();
    if (!id) return std::unexpected(id.error());
    return exec(kInsertMembership, {*id, user_id, tenant_id, role_text, now});
  }
};

}  // namespace

// Builds the same prefix + id + domain shape that kReleaseAddress builds in SQL, so each user's
// placeholder differs.
std::string AppDatabase::placeholder_email(std::string_view user_id) {
  return std::string(kPlaceholderEmailPrefix) + std::string(user_id) + std::string(kPlaceholderEmailDomain);
}

Result<UserAndTenant> AppDatabase::sync_user_from_auth_provider(
    std::string_view subject, std::string_view email, std::string_view first_name, std::string_view last_name,
    std::string_view role, const std::optional<std::string>& org_id, const std::optional<std::string>& company_name,
    bool self_registered, bool email_verified) const {
  // The pooled connection is held for the whole call, so BEGIN, every statement and COMMIT run on
  // it.
  auto connection = acquire();
  if (!connection) return std::unexpected(connection.error());
  Provisioning provisioning{.connection = **connection,
                            .subject = subject,
                            .email = email,
                            .first_name = first_name,
                            .last_name = last_name,
                            .role = role,
                            .org_id = org_id,
                            .company_name = company_name,
                            .self_registered = self_registered,
                            .email_verified = email_verified};
  // BEGIN comes first so the advisory lock and every write belong to one transaction.
  if (auto begun = provisioning.exec("BEGIN", {}); !begun) return std::unexpected(begun.error());
  auto result = provisioning.run();
  // A connection left inside the transaction is closed, not reused, so the server undoes it
  // even when this ROLLBACK cannot be sent.
  if (!result) {
    (void)provisioning.exec("ROLLBACK", {});
    // The error from the run is returned; a failed ROLLBACK is ignored.
    return result;
  }
  // If COMMIT fails, its error replaces the built result, and nothing from the run is kept.
  if (auto committed = provisioning.exec("COMMIT", {}); !committed) return std::unexpected(committed.error());
  return result;
}

}  // namespace db
