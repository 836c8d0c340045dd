/*
 * Lays out a list tool's filter description as markdown: the shared intro, one line per field kind
 * that has fields, an optional custom-field line, then one line per example.
 */
#include "mcpcore/tools/filter_description.hpp"

namespace ovmcp::mcpcore::tools {
namespace {

// Appends nothing for an empty list; otherwise one line, e.g. kind boolean with deleted and
// enabled gives a bold boolean label, then 'deleted', 'enabled' joined by a comma and space, then
// a newline.
void fieldLine(std::string& out, std::string_view kind, const std::vector<std::string_view>& fields) {
  if (fields.empty()) return;
  out += "- **";
  out += kind;
  out += ":** ";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ", ";
    out += '\'';
    out += fields[i];
    out += '\'';
  }
  out += '\n';
}

}  // namespace

std::string FilterDescription(const FilterVocabulary& vocabulary) {
  std::string out(kFilterIntro);
  out += "\n\n**Filterable fields**\n\n";
  fieldLine(out, "string", vocabulary.strings);
  fieldLine(out, "number", vocabulary.numbers);
  fieldLine(out, "date", vocabulary.dates);
  fieldLine(out, "boolean", vocabulary.booleans);
  // Without custom fields the line stays, empty.
  if (vocabulary.customFields) out += "- **custom fields:** 'customFields.<name>'";
  out += "\n\n**Filter examples**\n";
  // Each example opens with its own newline, so the text ends right after the last meaning, with
  // no trailing newline.
  for (const auto& example : vocabulary.examples) {
    out += "\n- '";
    out += example.expression;
    out += "' \u2014 ";
    out += example.meaning;
  }
  return out;
}

}  // namespace ovmcp::mcpcore::tools
