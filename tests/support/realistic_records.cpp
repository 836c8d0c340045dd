/*
 * Provides the helpers every record builder shares: stable ids, names and emails, the person
 * picked for a role, reference objects, creation and change times, categories, and custom field
 * definitions and values. Each helper, like each builder, opens its own SeededRandom keyed by
 * seed_, a tag and an index. Any record can therefore be built alone and in any order, yet still
 * refer to the same people and ids as the others. The instance holds only the seed, the sizes and
 * the base URL, all fixed at construction.
 */
#include "support/realistic_records.hpp"

#include <algorithm>

#include "support/realistic_vocabulary.hpp"

namespace ovmcp::testsupport {

using namespace vocabulary;

RealisticRecords::RealisticRecords(std::uint64_t seed, RealisticSizes sizes, std::string baseURL)
    : seed_(seed), sizes_(sizes), baseURL_(std::move(baseURL)) {}

// Ids come from their own "/id" stream, so Id("person", 5) is the same string wherever that person
// is referenced, whatever the person's record draws.
std::string RealisticRecords::Id(std::string_view kind, std::size_t index) const {
  return SeededRandom(seed_, std::string(kind) + "/id", index).Uuid();
}

RealisticRecords::Name RealisticRecords::name(std::size_t person) const {
  // A fixed permutation of all first and last name pairs, so that neighbours differ and no
  // pair repeats before every pair has been used once.
  const auto& firsts = FirstNames();
  const auto& lasts = LastNames();
  const std::size_t pairs = firsts.size() * lasts.size();
  // 7919 is prime and shares no factor with 44 × 31 = 1364 pairs, which keeps this a permutation;
  // the list lengths must stay coprime to it. For example, person 1 gives j = 7919 mod 1364 =
  // 1099, first name 1099 mod 44 = 43 and last name 1099 / 44 = 24.
  const std::size_t j = (person * 7919) % pairs;
  const Word& first = firsts[j % firsts.size()];
  const Word& last = lasts[j / firsts.size()];
  // Person 1364 maps back to j = 0, like person 0. From the second round on, the email gains the
  // round number ("2" here), which keeps emails unique while display names repeat.
  const std::string repeat = person >= pairs ? std::to_string(person / pairs + 1) : "";
  return {first.text, last.text, first.ascii + "." + last.ascii + repeat + "@" + kMailDomain};
}

std::string RealisticRecords::PersonEmail(std::size_t person) const { return name(person).email; }

// A stream keyed by the role picks the person, so choosing a creator or owner never shifts a
// record's own draws. With zero people, the range is widened to one.
std::size_t RealisticRecords::personFor(std::string_view role, std::size_t index) const {
  return SeededRandom(seed_, role, index).Below(std::max<std::size_t>(sizes_.people, 1));
}

ApiJson RealisticRecords::userRef(std::size_t person) const {
  const Name n = name(person);
  return {{"userId", Id("person", person)}, {"name", n.full()}, {"email", n.email}};
}

// Same as userRef but keyed "id" instead of "userId".
ApiJson RealisticRecords::personRef(std::size_t person) const {
  const Name n = name(person);
  return {{"id", Id("person", person)}, {"name", n.full()}, {"email", n.email}};
}

ApiJson RealisticRecords::category(std::size_t i) const {
  return {{"id", Id("category", i)}, {"name", vocabulary::Categories()[i]}};
}

ApiJson RealisticRecords::Categories() const {
  ApiJson out = ApiJson::array();
  for (std::size_t i = 0; i < vocabulary::Categories().size(); ++i) {
    SeededRandom rng(seed_, "category", i);
    ApiJson c = category(i);
    c["description"] = "Applications for " + vocabulary::Categories()[i] + ", as classified by Varnetis.";
    // isCustom marks the last three categories, 13 to 15 of 16. createdDtm is fixed at 1400 days
    // before kNow plus one hour per index, with no draw.
    c["isCustom"] = i + 3 >= vocabulary::Categories().size();
    c["appCount"] = rng.Between(2, 60);
    c["createdDtm"] = Timestamp(kNow - 1400 * kDay + static_cast<std::int64_t>(i) * 3600);
    out.push_back(std::move(c));
  }
  return out;
}

// Record index of count moves the time across a 900-day span that starts 1000 days before kNow,
// plus up to a day of jitter. For example, index 450 of 900 lands about 550 days ago. Multiplying
// before dividing keeps small fractions from truncating.
std::int64_t RealisticRecords::createdAt(SeededRandom& rng, std::size_t index, std::size_t count) {
  const std::int64_t span = 900 * kDay;
  return kNow - 1000 * kDay +
         static_cast<std::int64_t>(index) * span / static_cast<std::int64_t>(std::max<std::size_t>(count, 1)) +
         rng.Between(0, kDay - 1);
}

std::int64_t RealisticRecords::modifiedAfter(SeededRandom& rng, std::int64_t created) {
  // Adds up to the time left until kNow and caps the result one minute before it. The lower bound
  // of 1 keeps the range non-empty when created is at or past kNow.
  return std::min(kNow - 60, created + rng.Between(0, std::max<std::int64_t>(kNow - created, 1)));
}

ApiJson RealisticRecords::customFieldDefinition(std::string_view kind, std::size_t i) const {
  // Any kind other than "app" uses the asset table. Past the table's end, definitions repeat with
  // a suffix: with 14 app fields, i = 15 gives "Data classification (2)" and lookup key
  // "dataClassification2". Option ids use i × 100 + k.
  const auto& fields = kind == "app" ? AppCustomFields() : AssetCustomFields();
  const CustomField& f = fields[i % fields.size()];
  const std::string repeat = i >= fields.size() ? std::to_string(i / fields.size() + 1) : "";
  SeededRandom rng(seed_, std::string(kind) + "CustomField", i);
  ApiJson options = ApiJson::array();
  for (std::size_t k = 0; k < f.options.size(); ++k) {
    options.push_back({{"id", Id(std::string(kind) + "CustomFieldOption", i * 100 + k)}, {"value", f.options[k]}});
  }
  const std::int64_t created = createdAt(rng, i, fields.size());
  return {
      {"id", Id(std::string(kind) + "CustomField", i)},
      {"name", repeat.empty() ? f.name : f.name + " (" + repeat + ")"},
      {"lookupKey", f.lookupKey + repeat},
      {"type", f.type},
      {"description", "Shown on the " + std::string(kind == "app" ? "application" : "device") +
                          " page; filter with \"customFields." + f.lookupKey + repeat + "\"."},
      {"required", rng.Chance(20)},
      {"showInList", rng.Chance(50)},
      {"position", i + 1},
      {"options", options},
      {"createdBy", userRef(personFor("fieldCreator", i))},
      {"createdDtm", Timestamp(created)},
      {"lastModifiedBy", userRef(personFor("fieldModifier", i))},
      {"lastModifiedDtm", Timestamp(modifiedAfter(rng, created))},
  };
}

ApiJson RealisticRecords::AppCustomField(std::size_t i) const { return customFieldDefinition("app", i); }
ApiJson RealisticRecords::AssetCustomField(std::size_t i) const { return customFieldDefinition("asset", i); }

ApiJson RealisticRecords::customFieldValues(std::string_view kind, std::size_t index) const {
  SeededRandom rng(seed_, std::string(kind) + "CustomValues", index);
  ApiJson out = ApiJson::object();
  // People get a fixed set of values instead of the field tables.
  if (kind == "person") {
    out["shirtSize"] = rng.Pick(std::vector<std::string>{"XS", "S", "M", "L", "XL"});
    out["githubUsername"] =
        rng.Chance(40) ? ApiJson(name(index).email.substr(0, 6) + std::to_string(rng.Below(100))) : ApiJson(nullptr);
    out["pronouns"] = rng.Pick(std::vector<std::string>{"she/her", "he/him", "they/them", ""});
    out["badgeNumber"] = 10000 + index;
    return out;
  }
  const auto& fields = kind == "app" ? AppCustomFields() : AssetCustomFields();
  // Only the first six fields get values, or fewer if the table is shorter. The null draw comes
  // first, so a null skips that type's own draws and shifts the fields after it.
  for (std::size_t k = 0; k < 6 && k < fields.size(); ++k) {
    const CustomField& f = fields[k];
    ApiJson v;
    if (rng.Chance(10)) {
      v = nullptr;
    } else if (f.type == "Person") {
      v = userRef(personFor("customFieldPerson", index));
    } else if (f.type == "Dropdown") {
      v = rng.Pick(f.options);
    } else if (f.type == "Checkbox") {
      v = rng.Chance(70);
    } else if (f.type == "Date") {
      v = Date(kNow - rng.Between(0, 500) * kDay);
    } else if (f.type == "Number") {
      v = f.lookupKey == "memoryGb" ? rng.Pick(std::vector<int>{8, 16, 16, 32, 64})
                                    : rng.Pick(std::vector<int>{256, 512, 1024, 2048});
    } else if (f.type == "Url") {
      v = "https://wiki." + std::string(kMailDomain) + "/it/" + f.lookupKey + "?page=" + std::to_string(index) +
          "&lang=en";
    } else if (f.lookupKey == "cpu") {
      // Text fields: the cpu key takes a device model's processor, and any other text falls
      // through to a purchase-order string.
      v = rng.Pick(DeviceModels()).cpu;
    } else {
      v = "PO-" + std::to_string(2022 + rng.Below(4)) + "-" + std::to_string(1000 + rng.Below(9000));
    }
    out[f.lookupKey] = std::move(v);
  }
  return out;
}

}  // namespace ovmcp::testsupport
