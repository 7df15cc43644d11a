// The fixed message of the e-mail settings' connection test. Constants; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace email {

extern const std::string_view kTestSubject;
extern const std::string_view kTestTextBody;
extern const std::string kTestHtmlBody;

}  // namespace email
