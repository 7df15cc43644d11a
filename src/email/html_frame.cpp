/*
 * Concatenates, in order: the fixed head with the common style rules, the caller's rules, the
 * fixed body start with the header div, the caller's content, and the closing tags.
 */
#include "email/html_frame.hpp"

namespace email {
namespace {

// Ends after the fourth rule with the style element still open, so the caller's rules land inside
// it.
constexpr std::string_view kHead = R"(
<!DOCTYPE html>
<html>
<head>
    <style>
        body { font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif; }
        .container { max-width: 600px; margin: 0 auto; padding: 20px; }
        .header { background: #2563eb; color: white; padding: 20px; border-radius: 8px 8px 0 0; }
        .content { background: #f8fafc; padding: 20px; border-radius: 0 0 8px 8px; }
)";

constexpr std::string_view kBodyStart = R"(    </style>
</head>
<body>
    <div class="container">
        <div class="header">
            <h1 style="margin: 0;">⚖️ Zizivido</h1>
        </div>
        <div class="content">
)";

constexpr std::string_view kEnd = R"(        </div>
    </div>
</body>
</html>
)";

}  // namespace

std::string html_document(std::string_view style_rules, std::string_view content) {
  std::string out;
  // Reserves the exact total length so the five appends do not reallocate.
  out.reserve(kHead.size() + style_rules.size() + kBodyStart.size() + content.size() + kEnd.size());
  out.append(kHead).append(style_rules).append(kBodyStart).append(content).append(kEnd);
  return out;
}

}  // namespace email
