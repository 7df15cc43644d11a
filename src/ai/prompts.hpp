// The fixed catalogue of letter generation: four built-in prompts, the letter-writing system
// prompt and the mail-merge placeholders of a case type. Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace ai {

struct PromptTemplate {
  std::string id, name, description, prompt, case_type;
  core::Json to_json() const;
};

struct Placeholder {
  std::string placeholder, description;
  core::Json to_json() const;
};

// The system message of every letter generation.
extern const std::string_view kLetterSystemPrompt;
// The prompt of the "dui" template, used when a request's own prompt is blank.
extern const std::string_view kDefaultLetterPrompt;

// "dui", "traffic", "criminal", "civil", in that order.
std::vector<PromptTemplate> default_prompts();

// The 12 common placeholders, then the civil pair for "civil", "lt" and "landlord-tenant"
// (any letter case, not trimmed) or the four criminal ones for anything else.
std::vector<Placeholder> get_placeholders_for_case_type(std::string_view case_type);

}  // namespace ai
