/*
 * Holds the fixed subject, plain body and HTML body of the connection-test e-mail. The HTML body
 * is built once, when the program starts, by html_document from one style rule and a body
 * fragment.
 */
#include "email/test_message.hpp"

#include "email/html_frame.hpp"

namespace email {

// These string_views over literals need no dynamic initialization.
const std::string_view kTestSubject = "Zizivido - Test Email";

const std::string_view kTestTextBody =
    "Zizivido - Test Email\n\nYour email configuration is working correctly!\n\n"
    "This is a test email from Zizivido to verify your email settings are properly configured.";

const std::string kTestHtmlBody = html_document(
    "        .success { color: #16a34a; font-weight: bold; }\n",
    R"(            <h2>Test Email Successful! ✅</h2>
            <p class="success">Your email configuration is working correctly.</p>
            <p>This is a test email from Zizivido to verify your email settings are properly configured.</p>
            <hr style="border: none; border-top: 1px solid #e2e8f0; margin: 20px 0;">
            <p style="color: #64748b; font-size: 12px;">This email was sent from Zizivido Zuva Zudedur.<br>If you didn't request this test, you can safely ignore this email.</p>
)");

}  // namespace email
