// The built-in letter prompts, the letter-writing system prompt and the mail-merge
// placeholders per case type: constant tables, the same for every tenant. Safe from any thread.
#include "ai/prompts.hpp"

#include "core/unicode_case.hpp"

namespace ai {
namespace {

// User prompt for DUI mailers and also the default letter prompt; its list names nine fields
// chosen for DUI cases. The double braces are literal characters, the form the model is told to
// keep in the letter.
constexpr std::string_view kDuiPrompt =
    "You are a professional writer at a law firm creating a mailer template for individuals recently charged with DUI.\n"
    "\n"
    "The available data placeholders are:\n"
    "- {{first_name}} - Recipient's first name\n"
    "- {{last_name}} - Recipient's last name  \n"
    "- {{filing_date}} - Date the case was filed\n"
    "- {{arresting_agency}} - The agency that made the arrest\n"
    "- {{township}} - Township where incident occurred\n"
    "- {{county}} - County of jurisdiction\n"
    "- {{judge}} - Assigned judge\n"
    "- {{court}} - Court handling the case\n"
    "- {{charge_code}} - The charge code\n"
    "\n"
    "Requirements:\n"
    "- The letter should fit on a single page\n"
    "- Use a professional but empathetic tone\n"
    "- Include a clear call-to-action\n"
    "- Do not make guarantees about case outcomes\n"
    "- Include appropriate legal disclaimers\n"
    "- Format placeholders exactly as shown above with double curly braces\n"
    "\n"
    "Generate a complete letter template ready for mail merge.";

// Traffic prompt: no judge, agency or township placeholder, but it adds charge_description, and it
// asks for a friendly rather than an empathetic tone.
constexpr std::string_view kTrafficPrompt =
    "You are a professional writer at a law firm creating a mailer template for individuals with traffic violations.\n"
    "\n"
    "The available data placeholders are:\n"
    "- {{first_name}} - Recipient's first name\n"
    "- {{last_name}} - Recipient's last name  \n"
    "- {{filing_date}} - Date the case was filed\n"
    "- {{county}} - County of jurisdiction\n"
    "- {{court}} - Court handling the case\n"
    "- {{charge_code}} - The charge code\n"
    "- {{charge_description}} - Description of the violation\n"
    "\n"
    "Requirements:\n"
    "- The letter should fit on a single page\n"
    "- Use a professional but friendly tone\n"
    "- Include a clear call-to-action\n"
    "- Do not make guarantees about case outcomes\n"
    "- Include appropriate legal disclaimers\n"
    "- Format placeholders exactly as shown above with double curly braces\n"
    "\n"
    "Generate a complete letter template ready for mail merge.";

// Criminal prompt: like the DUI one without township, plus charge_description and a line stressing
// legal representation.
constexpr std::string_view kCriminalPrompt =
    "You are a professional writer at a law firm creating a mailer template for individuals facing criminal charges.\n"
    "\n"
    "The available data placeholders are:\n"
    "- {{first_name}} - Recipient's first name\n"
    "- {{last_name}} - Recipient's last name  \n"
    "- {{filing_date}} - Date the case was filed\n"
    "- {{arresting_agency}} - The agency that made the arrest\n"
    "- {{county}} - County of jurisdiction\n"
    "- {{judge}} - Assigned judge\n"
    "- {{court}} - Court handling the case\n"
    "- {{charge_code}} - The charge code\n"
    "- {{charge_description}} - Description of the charge\n"
    "\n"
    "Requirements:\n"
    "- The letter should fit on a single page\n"
    "- Use a professional and empathetic tone\n"
    "- Emphasize the importance of legal representation\n"
    "- Include a clear call-to-action\n"
    "- Do not make guarantees about case outcomes\n"
    "- Include appropriate legal disclaimers\n"
    "- Format placeholders exactly as shown above with double curly braces\n"
    "\n"
    "Generate a complete letter template ready for mail merge.";

// Civil prompt: only name, filing date, county, court and claim_amount, plus a line on answering
// civil complaints.
constexpr std::string_view kCivilPrompt =
    "You are a professional writer at a law firm creating a mailer template for individuals named in civil lawsuits.\n"
    "\n"
    "The available data placeholders are:\n"
    "- {{first_name}} - Recipient's first name\n"
    "- {{last_name}} - Recipient's last name  \n"
    "- {{filing_date}} - Date the case was filed\n"
    "- {{county}} - County of jurisdiction\n"
    "- {{court}} - Court handling the case\n"
    "- {{claim_amount}} - Amount claimed in the lawsuit\n"
    "\n"
    "Requirements:\n"
    "- The letter should fit on a single page\n"
    "- Use a professional and informative tone\n"
    "- Explain the importance of responding to civil complaints\n"
    "- Include a clear call-to-action\n"
    "- Do not make guarantees about case outcomes\n"
    "- Include appropriate legal disclaimers\n"
    "- Format placeholders exactly as shown above with double curly braces\n"
    "\n"
    "Generate a complete letter template ready for mail merge.";

// Twelve placeholders that every case type gets, in this order. The prompts above list their own
// fields separately, so editing this table changes neither the prompts nor what the model is told.
const std::vector<Placeholder> kCommon = {
    {"{{first_name}}", "Defendant's first name"},   {"{{last_name}}", "Defendant's last name"},
    {"{{filing_date}}", "Case filing date"},         {"{{county}}", "County name"},
    {"{{judge}}", "Assigned judge name"},            {"{{court}}", "Court name/office"},
    {"{{docket_number}}", "Case docket number"},     {"{{next_hearing_date}}", "Next hearing date"},
    {"{{street_address}}", "Street address"},        {"{{city}}", "City"},
    {"{{state}}", "State"},                          {"{{zip}}", "ZIP code"},
};
// Appended after the common ones for civil and landlord-tenant cases.
const std::vector<Placeholder> kCivil = {{"{{claim_amount}}", "Claim amount"}, {"{{plaintiff}}", "Plaintiff name"}};
// Appended for every other case type, including Traffic and any unrecognized name.
const std::vector<Placeholder> kCriminal = {
    {"{{arresting_agency}}", "Arresting agency name"},
    {"{{township}}", "Township"},
    {"{{charge_code}}", "Primary charge code"},
    {"{{charge_description}}", "Primary charge description"},
};

}  // namespace

// Sent as the system message of every letter call, alongside whichever user prompt the request
// settles on.
const std::string_view kLetterSystemPrompt =
    "You are a professional legal document writer. Generate well-formatted letter templates suitable for mail merge.\n"
    "\n"
    "Your letters should:\n"
    "- Be professional and appropriate for legal correspondence\n"
    "- Use the exact placeholder format provided (e.g., {{first_name}})\n"
    "- Fit on a single page when printed\n"
    "- Include appropriate disclaimers\n"
    "- Never make guarantees about case outcomes\n"
    "- Be empathetic but professional in tone";

// Views the same characters as kDuiPrompt, so a blank request prompt becomes the DUI prompt.
const std::string_view kDefaultLetterPrompt = kDuiPrompt;

// Four templates, built fresh on each call as owned strings. dui and criminal both carry case type
// Criminal, so case_type does not identify a template, while id does.
std::vector<PromptTemplate> default_prompts() {
  return {
      {"dui", "DUI Defense", "Letter template for individuals charged with DUI", std::string(kDuiPrompt), "Criminal"},
      {"traffic", "Traffic Violations", "Letter template for traffic violation cases", std::string(kTrafficPrompt),
       "Traffic"},
      {"criminal", "Criminal Defense", "General criminal defense letter template", std::string(kCriminalPrompt),
       "Criminal"},
      {"civil", "Civil Litigation", "Letter template for civil case defendants", std::string(kCivilPrompt), "Civil"},
  };
}

std::vector<Placeholder> get_placeholders_for_case_type(std::string_view case_type) {
  std::vector<Placeholder> out = kCommon;
  // Full Unicode lowercasing makes the match case-insensitive, so "Civil", "CIVIL" and "LT" all
  // pick kCivil.
  const std::string lower = core::to_lower_full(case_type);
  // Only lt, landlord-tenant and civil select the civil extras; anything else, even an empty name,
  // gets the criminal ones. A civil call therefore returns 14 entries and any other call 16.
  const auto& extras = (lower == "lt" || lower == "landlord-tenant" || lower == "civil") ? kCivil : kCriminal;
  // The extras go after the common twelve, so the common entries keep their positions.
  out.insert(out.end(), extras.begin(), extras.end());
  return out;
}

// One object per template, with the five fields under their own names; the default-prompts command
// returns an array of these.
core::Json PromptTemplate::to_json() const {
  return core::Json{{"id", id}, {"name", name}, {"description", description}, {"prompt", prompt}, {"case_type", case_type}};
}

// Each placeholder becomes an object with placeholder and description; the braces stay part of the
// placeholder text.
core::Json Placeholder::to_json() const { return core::Json{{"placeholder", placeholder}, {"description", description}}; }

}  // namespace ai
