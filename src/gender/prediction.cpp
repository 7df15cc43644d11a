// GenderDatabase::predict_gender: the local list first, the chat-completions model after it.
#include <fmt/format.h>

#include "ai/client.hpp"
#include "ai/config.hpp"
#include "core/console.hpp"
#include "core/env_var.hpp"
#include "db/app_database.hpp"
#include "gender/gender_database.hpp"
#include "gender/local_mappings.hpp"
#include "gender/normalize.hpp"

namespace gender {
namespace {

// The LEFT JOIN keeps mappings whose country is missing. A US row sorts first; among the other
// rows any one may be taken.
constexpr const char* kLookup =
    "SELECT g.gender\n"
    "FROM gender_mappings g\n"
    "LEFT JOIN countries c ON g.country_id = c.id\n"
    "WHERE g.name = $1\n"
    "ORDER BY CASE WHEN c.code = 'US' THEN 0 ELSE 1 END\n"
    "LIMIT 1";

// Run against both the local file and the application database; no row means nothing is stored in
// that database.
constexpr const char* kUsCountry = "SELECT id FROM countries WHERE code = 'US'";

constexpr const char* kSystemText =
    "You are a name analysis expert. Predict the gender of the provided name. If it is a person's name (even if it "
    "looks like a surname), you MUST respond with exactly ONE character: 'M' or 'F' based on the most likely gender. "
    "Do NOT return 'U' or 'Unknown' for gender-neutral names or surnames; pick the most probable one. ONLY respond "
    "with 'U' if the input is explicitly a business or entity (e.g., LLC, INC, CORP, BANK, ACQUISITIONS).";

// Only M and F end the lookup; a stored U or any other text goes on to the model.
bool is_final(const std::string& stored) { return stored == "M" || stored == "F"; }

}  // namespace

std::string logged_name(const std::string& name) {
  // A defendant's first name is personal data: the terminal shows it only when asked to.
  return core::env_text("LOG_PERSONAL_DATA") == "1" ? name : std::string("(name withheld)");
}

std::expected<std::optional<std::string>, std::string> GenderDatabase::predict_gender(
    std::string_view name, const db::AppDatabase& app_db) const {
  // "  maría " becomes "MARÍA", the form mappings are stored in.
  const std::string normalized = normalize(name);
  // A name that is empty or only white space answers none and touches neither database.
  if (normalized.empty()) return std::nullopt;

  auto stored = pool_->run([&](SqliteConnection& c) -> std::optional<std::string> {
    auto& query = c.statement(kLookup);
    query.bind(1, normalized);
    // No row means the name is unknown locally, and the lookup goes on to the model.
    if (!query.executeStep()) return std::nullopt;
    const auto column = query.getColumn(0);
    // A gender that is not text fails the lookup instead of being read as a string.
    if (!column.isText()) throw std::runtime_error("the stored gender is not text");
    return column.getString();
  });
  if (!stored) return std::unexpected(stored.error());
  // A stored "F" returns "F" at once; a stored "U" is logged and the model is asked.
  if (*stored && is_final(**stored)) return *stored;
  if (*stored)
    core::print_line(fmt::format("[GenderDatabase] Local match for {} was '{}', attempting AI fallback...",
                                 logged_name(normalized), **stored));
  core::print_line(fmt::format("[GenderDatabase] Name {} not found or inconclusive in local DB, calling AI...",
                               logged_name(normalized)));

  auto answer = infer_gender_with_ai(normalized);
  // A model failure or an unusable answer gives none, not an error, and the failure text is
  // dropped here.
  if (!answer || !*answer) return std::nullopt;
  (void)save_gender_prediction(normalized, **answer, app_db);
  // The answer is returned even when saving it failed, because the save's result is discarded.
  return *answer;
}

std::expected<std::optional<std::string>, std::string> GenderDatabase::infer_gender_with_ai(
    const std::string& name) const {
  // Both a configuration failure and a call failure get the same prefix, with the client's detail
  // after it.
  auto failed = [](const ai::AiError& e) { return std::unexpected("AI inference failed: " + e.debug()); };
  auto config = ai::AiConfig::from_env();
  if (!config) return failed(config.error());
  // The name goes in the user message after "Name: ", and the system text asks for a single
  // letter.
  auto reply = ai::call_inference(*config, kSystemText, "Name: " + name, 1, 0.1f);
  if (!reply) return failed(reply.error());
  // The reply is normalised like a name, so " m\n" counts as "M".
  const std::string answer = normalize(reply->content);
  core::print_line(fmt::format("[GenderDatabase] AI prediction for {}: '{}'", logged_name(name), answer));
  // U is accepted and stored, but a later lookup does not treat it as final and asks the model
  // again.
  if (answer == "M" || answer == "F" || answer == "U") return answer;
  return std::nullopt;
}

std::expected<void, std::string> GenderDatabase::save_gender_prediction(const std::string& name,
                                                                        const std::string& gender,
                                                                        const db::AppDatabase& app_db) const {
  // The local write runs first; if it fails, the application database is not touched.
  auto local = pool_->run([&](SqliteConnection& c) {
    auto& country = c.statement(kUsCountry);
    // Without a local US row the local write is skipped, and the application database is still
    // tried.
    if (!country.executeStep()) return;
    const std::int64_t id = country.getColumn(0).getInt64();
    // Resets the cached statement so it does not stay stopped on its row while the insert runs on
    // the same connection.
    country.reset();
    replace_mapping(c, name, gender, id);
  });
  if (!local) return std::unexpected(local.error());

  auto country = app_db.query_one(kUsCountry, {}, [](db::Row& r) { return r.i32(0); });
  if (!country) return std::unexpected(country.error().detail());
  // Without a US country in the application database the save ends with success and stores nothing
  // there.
  if (!*country) return {};
  // An imported mapping is curated: a model guess adds a name, it never replaces one.
  auto written = app_db.query(
      "INSERT INTO gender_mappings (name, gender, country_id) VALUES ($1, $2, $3) ON CONFLICT (name, country_id) DO "
      "NOTHING",
      {name, gender, **country});
  // A conflicting existing mapping is not an error: the insert does nothing and the save succeeds.
  if (!written) return std::unexpected(written.error().detail());
  return {};
}

}  // namespace gender
