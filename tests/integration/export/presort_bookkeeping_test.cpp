// The presorted export's bookkeeping in process against the court-record fixture: no
// progress events and no predicted genders, only the leads that became lines marked, one
// "lead_exported" webhook of every line in line order, presort usage and no "export" usage.
#include <gtest/gtest.h>

#include <algorithm>

#include "export/export_commands.hpp"
#include "support/csv_cells.hpp"
#include "support/export_setup.hpp"

namespace {

using core::Json;
using testing_support::csv_cells;
using testing_support::ExportSetup;

TEST(PresortBookkeeping, LinesAreMarkedAndSentOnceWithoutGendersOrProgress) {
  ExportSetup s;
  s.load_three_leads();
  s.add_webhook("/t1", R"(["lead_exported"])");
  s.fresh.database.exec("UPDATE tenants SET plan_id = 'free' WHERE id = $1", {s.tenant});
  s.fresh.database.exec("UPDATE subscription_plans SET max_presorts_daily = NULL, max_presorts_monthly = NULL");
  const std::string file = (s.files.path() / "presort.csv").string();
  auto answer = s.call(exports::export_claimed_leads_with_presort_command,
                       {{"claimedLeadIds", {"c203", "c201", "c202", "c204", "c-other"}},
                        {"filePath", file},
                        {"mailClass", "marketing"},
                        {"excludeNonDeliverable", false},
                        {"ruleIds", nullptr}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->at("total_leads"), 3);
  EXPECT_EQ(answer->at("presorted_count"), 1);  // only c201 gives a mailing address
  EXPECT_EQ(answer->at("quota_used"), 1);

  const auto lines = testing_support::file_lines(file);
  ASSERT_EQ(lines.size(), 4u);
  const auto header = csv_cells(lines[0]);
  const auto gender = std::find(header.begin(), header.end(), "Predicted Gender") - header.begin();
  const auto docket = std::find(header.begin(), header.end(), "Docket Number") - header.begin();
  ASSERT_EQ(docket, 4);  // no barcode columns without a mailer id
  std::vector<std::string> order;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto line = csv_cells(lines[i]);
    order.push_back(line.at(0) + " " + line.at(docket));
    ASSERT_EQ(line.size(), header.size()) << lines[i];
    EXPECT_EQ(line.at(gender), "") << lines[i];  // though the gender file knows JANE and SMITH
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Mixed AADC MJ-05201-CR-0000201-2026", " MJ-05203-TR-0000203-2026",
                                             " MJ-05202-LT-0000202-2026"}));

  EXPECT_TRUE(s.handle.events().empty());
  EXPECT_EQ(s.exported_flags(), "c-other=false,c201=true,c202=true,c203=true,c204=false");
  EXPECT_EQ(s.usage("presort"), "1/1");
  EXPECT_EQ(s.usage("export"), "0/0");
  const auto sent = s.deliveries("/t1", "lead_exported");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].at("count"), 3);
  EXPECT_EQ(sent[0].at("file_path"), file);
  std::vector<int> ids;
  for (const auto& lead : sent[0].at("leads")) ids.push_back(lead.at("id"));
  EXPECT_EQ(ids, (std::vector<int>{201, 203, 202}));
}

}  // namespace
