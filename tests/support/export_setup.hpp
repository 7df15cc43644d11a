// What the CSV export tests stand on, in process: a fresh application database with a
// signed-in admin of a tenant (and a second tenant "t-2"), a court-record database, a local
// gender file, a webhook receiver subscribed to the tenant's events, and an application
// handle that records the events the commands send. One test thread uses an instance.
#pragma once

#include <string>
#include <vector>

#include "command/app_handle.hpp"
#include "command/app_state.hpp"
#include "command/command.hpp"
#include "core/json.hpp"
#include "support/fresh_app_database.hpp"
#include "support/recording_handle.hpp"
#include "support/temp_folder.hpp"
#include "support/test_database.hpp"
#include "support/webhook_receiver.hpp"

namespace testing_support {

class ExportSetup {
 public:
  // Signs in "sub-admin" (user "u-admin", admin of `tenant_id`); "sub-viewer" is a viewer
  // there and "sub-other" the admin of "t-2". Unsets the chat-completions settings, so names
  // not in the gender file get no gender.
  explicit ExportSetup(std::string tenant_id = "t-1");
  ~ExportSetup();

  using Handler = app::CommandResult (*)(const app::Args&, app::CommandContext&);
  app::CommandResult call(Handler handler, core::Json args);

  void sign_in(std::optional<std::string> subject);
  // Loads court-records-export.sql and the genders of JANE (F) and SMITH (M).
  void load_court_records();
  // load_court_records and the claims c201 (enriched, validated), c202 (neither), c203
  // (enriched), c204 (no court record) of the tenant and c-other (lead 201) of "t-2".
  void load_three_leads();
  // A rule of the tenant without conditions whose action (JSON) fills `column`.
  void add_rule(const std::string& id, const std::string& column, const core::Json& action, int order, bool enabled);
  static core::Json set_value(const std::string& value) { return {{"type", "set_value"}, {"value", value}}; }
  // Names and genders ("M", "F") in the local gender file, under "US".
  void add_gender(const std::string& name, const std::string& gender);
  // A claimed lead of `owner` (empty: the tenant) for the court-record lead.
  void claim(const std::string& id, int lead_id, bool enriched, bool validated, const std::string& owner = "");
  // A webhook of `owner` (empty: the tenant) at the receiver's `path` for `events` (a JSON list text).
  void add_webhook(const std::string& path, const std::string& events, const std::string& owner = "");
  // The data of the deliveries to `path` whose event is `event`, in arrival order.
  std::vector<core::Json> deliveries(const std::string& path, const std::string& event);
  // "<sum>/<rows>" of the tenant's usage events of the type.
  std::string usage(const std::string& event_type);
  // The "exported" flags of the claimed leads "id=flag,..." in id order.
  std::string exported_flags();

  std::string tenant;
  FreshAppDatabase fresh;
  TestDatabase court{TestDatabase::Contents::CourtRecords};
  TempFolder data;
  TempFolder files;
  WebhookReceiver receiver;
  RecordingHandle handle;
  app::AppState state;
  app::CommandContext context;
};

}  // namespace testing_support
