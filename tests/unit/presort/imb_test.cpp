// Intelligent Mail barcode digits: routing codes, service types, the digit string's length,
// and the three checks in their order with their texts.
#include "presort/imb.hpp"

#include <gtest/gtest.h>

namespace {

using presort::MailClass;
using presort::imb::generate_imb;

TEST(ImbDigits, BuildsTheDigitStringOrTheFirstFailingCheck) {
  // The empty optional marks an absent ZIP+4 or delivery point in the table.
  const std::optional<std::string> none;
  struct Case {
    const char* mailer;
    const char* serial;
    const char* zip5;
    std::optional<std::string> zip4;
    std::optional<std::string> delivery_point;
    MailClass mail_class;
    const char* answer;  // the digit string, or the error text
  };
  // Worked: "00" + "040" + "123456" + "000000001" + "19103" + "1234" gives 2 + 3 + 6 + 9 + 5 + 4 =
  // 29 digits. Service type is 040 for First-Class and 080 for Marketing Mail. The delivery point
  // is appended only after a ZIP+4, and an empty ZIP+4 counts as absent. An empty ZIP drops the
  // routing code entirely. The checks run mailer, then serial, then routing, so only the first
  // failure is reported.
  const Case cases[] = {
      {"123456", "000000001", "19103", "1234", none, MailClass::FirstClass, "0004012345600000000119103" "1234"},
      {"123456789", "000042", "19103", "1234", none, MailClass::MarketingMail, "00080123456789000042191031234"},
      {"123456789", "000042", "19103", none, none, MailClass::FirstClass, "0004012345678900004219103"},
      {"123456789", "000042", "19103", "", "01", MailClass::FirstClass, "0004012345678900004219103"},
      {"123456789", "000042", "19103", none, "01", MailClass::FirstClass, "0004012345678900004219103"},
      {"123456789", "000042", "19103", "1234", "01", MailClass::FirstClass, "0004012345678900004219103123401"},
      {"123456789", "000042", "", none, none, MailClass::FirstClass, "00040123456789000042"},
      {"1234567", "000042", "19103", none, none, MailClass::FirstClass, "Mailer ID must be 6 or 9 digits"},
      {"12345a", "000000001", "19103", none, none, MailClass::FirstClass, "Mailer ID must be 6 or 9 digits"},
      {"", "", "1910", none, none, MailClass::FirstClass, "Mailer ID must be 6 or 9 digits"},
      {"123456789", "00042", "19103", none, none, MailClass::FirstClass,
       "Serial number must be 6 digits for 9-digit mailer ID"},
      {"123456", "000042", "19103", none, none, MailClass::FirstClass,
       "Serial number must be 9 digits for 6-digit mailer ID"},
      {"123456789", "00004x", "1910", none, none, MailClass::FirstClass,
       "Serial number must be 6 digits for 9-digit mailer ID"},
      {"123456789", "000042", "1910", none, none, MailClass::FirstClass, "Routing code must be 0, 5, 9, or 11 digits"},
      {"123456789", "000042", "19103", "12a4", none, MailClass::FirstClass,
       "Routing code must be 0, 5, 9, or 11 digits"},
      {"123456789", "000042", "19103", "123", none, MailClass::FirstClass, "Routing code must be 0, 5, 9, or 11 digits"},
  };
  for (const auto& c : cases) {
    const auto imb = generate_imb(c.mailer, c.serial, c.zip5, c.zip4, c.delivery_point, c.mail_class);
    // generate_imb returns either a value or an error text, so one expected string covers both
    // outcomes.
    EXPECT_EQ(imb ? imb->to_string_representation() : imb.error(), c.answer) << c.mailer << " " << c.serial;
  }
}

TEST(ImbDigits, KeepsTheFieldsApart) {
  const auto imb = generate_imb("123456", "000000007", "19103", "1234", std::nullopt, MailClass::FirstClass);
  ASSERT_TRUE(imb);
  // Barcode id "00" comes first, as in the leading digits of every digit string above.
  EXPECT_EQ(imb->barcode_id, "00");
  EXPECT_EQ(imb->service_type, "040");
  EXPECT_EQ(imb->mailer_id, "123456");
  EXPECT_EQ(imb->serial_number, "000000007");
  // The routing code joins ZIP and ZIP+4 without a hyphen.
  EXPECT_EQ(imb->routing_code, "191031234");
  EXPECT_EQ(imb->to_string_representation().size(), 29u);
  EXPECT_EQ(presort::imb::serial_width("123456"), 9u);
  EXPECT_EQ(presort::imb::serial_width("123456789"), 6u);
  // A seven-digit ID, which generate_imb rejects, still gets serial width 6.
  EXPECT_EQ(presort::imb::serial_width("1234567"), 6u);
}

}  // namespace
