/*
 * Converts a Credentials record to and from the JSON text stored in the keyring. Encoding always
 * writes the three text fields and writes allow_local_http only when it is true. Decoding treats a
 * missing or null member as absent, and a JSON null document as an empty record. A wrongly typed
 * value fails with a message naming the field, the type found and the type wanted.
 */
#include "credstore/credentials.hpp"
#include "platform/json/json.hpp"

namespace ovmcp::credstore {

std::string EncodeJSON(const Credentials& record) {
  std::string out = "{\"client_id\":" + json::EncodeString(record.ClientID) +
                    ",\"client_secret\":" + json::EncodeString(record.ClientSecret) +
                    ",\"host\":" + json::EncodeString(record.Host);
  // A false flag is left out, and DecodeJSON then keeps the default-constructed value for it.
  if (record.AllowLocalHTTP) out += ",\"allow_local_http\":true";
  out += "}";
  return out;
}

namespace {

const char* typeName(const json::Value& v) {
  if (v.is_object()) return "object";
  if (v.is_array()) return "array";
  if (v.is_string()) return "string";
  if (v.is_boolean()) return "bool";
  if (v.is_number()) return "number";
  return "null";
}

Error typeError(const json::Value& v, const char* field, const char* want) {
  return Error(std::string("cannot decode ") + typeName(v) + " into field " + field + " of type " + want);
}

Result<void> readText(const json::Value& obj, const char* key, std::string& out) {
  const auto it = obj.find(key);
  // A missing or null member leaves out untouched, so the field keeps its default.
  if (it == obj.end() || it->is_null()) return {};
  if (!it->is_string()) return Fail(typeError(*it, key, "string"));
  out = it->get<std::string>();
  return {};
}

}  // namespace

Result<Credentials> DecodeJSON(std::string_view text) {
  auto parsed = json::Parse(text);
  if (!parsed) return Fail(parsed.error());
  Credentials record;
  // The text "null" decodes to a default-constructed record, not an error.
  if (parsed->is_null()) return record;
  if (!parsed->is_object())
    return Fail(std::string("cannot decode ") + typeName(*parsed) + " into the credentials record");
  // Fields are checked in this order and the first bad one ends decoding, so a record with two bad
  // fields reports only client_id.
  for (const auto& [key, field] : {std::pair{"client_id", &record.ClientID},
                                   std::pair{"client_secret", &record.ClientSecret}, std::pair{"host", &record.Host}}) {
    if (auto ok = readText(*parsed, key, *field); !ok) return Fail(ok.error());
  }
  if (const auto it = parsed->find("allow_local_http"); it != parsed->end() && !it->is_null()) {
    if (!it->is_boolean()) return Fail(typeError(*it, "allow_local_http", "bool"));
    record.AllowLocalHTTP = it->get<bool>();
  }
  return record;
}

}  // namespace ovmcp::credstore
