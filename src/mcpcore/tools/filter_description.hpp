#pragma once
// The `filter` description of a list tool: which fields can be filtered, by kind, and worked
// examples, laid out as markdown lines.
#include <string>
#include <string_view>
#include <vector>

namespace ovmcp::mcpcore::tools {

// The opening sentence of every list tool's `filter` description; the whole description of
// the custom-field lists.
inline constexpr std::string_view kFilterIntro =
    "A SCIM-style filter expression restricting the items returned. See the Filtering section of "
    "the introduction for the operators and syntax; the filterable fields are listed per resource.";

struct FilterExample {
  std::string expression;
  std::string meaning;  // what the expression selects
};

struct FilterVocabulary {
  std::vector<std::string_view> strings = {};
  std::vector<std::string_view> numbers = {};
  std::vector<std::string_view> dates = {};
  std::vector<std::string_view> booleans = {};
  bool customFields = false;  // the resource can be filtered by customFields.<name>
  std::vector<FilterExample> examples = {};
};

std::string FilterDescription(const FilterVocabulary& vocabulary);

}  // namespace ovmcp::mcpcore::tools
