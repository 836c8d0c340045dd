#include "install/patch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "install/test_support.hpp"
#include "support/random_document.hpp"

namespace ovmcp::install {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

const json::Value& fixtureEntry() {
  static const json::Value entry = {{"type", "stdio"}, {"command", "/usr/local/bin/ov-mcp"}, {"args", {"serve"}}};
  return entry;
}

// Each NAME.in under fixtures/patch is patched with the same entry; NAME.out holds the exact
// result, or NAME.err the exact error.
TEST(PatchServerEntry, Fixtures) {
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(fs::path(OVMCP_INSTALL_FIXTURES) / "patch")) {
    if (e.path().extension() == ".in") inputs.push_back(e.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 20u);
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.filename().string());
    auto got = patchServerEntry(readFile(in.string()), "mcpServers", "varnetis", fixtureEntry());
    fs::path out = in, err = in;
    out.replace_extension(".out");
    err.replace_extension(".err");
    if (fs::exists(out)) {
      ASSERT_TRUE(got) << got.error().message();
      EXPECT_EQ(*got, readFile(out.string()));
      // Writing the same entry again changes nothing more.
      auto again = patchServerEntry(*got, "mcpServers", "varnetis", fixtureEntry());
      ASSERT_TRUE(again);
      EXPECT_EQ(*again, *got);
    } else {
      ASSERT_TRUE(fs::exists(err)) << "fixture without .out or .err";
      std::string want = readFile(err.string());
      if (!want.empty() && want.back() == '\n') want.pop_back();
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message(), want);
    }
  }
}

// Each NAME.in under fixtures/remove loses its varnetis server: NAME.out holds the exact
// result; NAME.missing says there is no such entry; without either, the exact error is the
// one patching gives.
TEST(RemoveServerEntry, Fixtures) {
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(fs::path(OVMCP_INSTALL_FIXTURES) / "remove")) {
    if (e.path().extension() == ".in") inputs.push_back(e.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 10u);
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.filename().string());
    const std::string content = readFile(in.string());
    auto got = removeServerEntry(content, "mcpServers", "varnetis");
    fs::path out = in, missing = in;
    out.replace_extension(".out");
    missing.replace_extension(".missing");
    if (fs::exists(out)) {
      ASSERT_TRUE(got) << got.error().message();
      ASSERT_GT(got->count, 0);
      EXPECT_EQ(got->content, readFile(out.string()));
    } else if (fs::exists(missing)) {
      ASSERT_TRUE(got) << got.error().message();
      EXPECT_EQ(got->count, 0);
    } else {
      ASSERT_FALSE(got);
      auto patched = patchServerEntry(content, "mcpServers", "varnetis", fixtureEntry());
      ASSERT_FALSE(patched);
      EXPECT_EQ(got.error().message(), patched.error().message());
    }
  }
}

// Whatever the document, the patched text parses, holds the entry, and keeps every other
// member of the container and of the top level exactly as it was written.
TEST(PatchServerEntry, KeepsEveryOtherMemberOfRandomDocuments) {
  testsupport::RandomDocument gen(7);
  int patched = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string doc = gen.objectDocument();
    // Give some documents a container object to add to or replace in.
    if (i % 3 == 0) doc = "{" + gen.extra() + "\"mcpServers\":" + gen.object(1) + "," + doc.substr(doc.find('{') + 1);
    auto before = jsonc::Parse(doc);
    if (!before) continue;  // rare: the splice above met a comment-only top level
    auto got = patchServerEntry(doc, "mcpServers", "varnetis", fixtureEntry());
    ASSERT_TRUE(got) << doc << "\n" << got.error().message();
    auto after = jsonc::Parse(*got);
    ASSERT_TRUE(after) << doc << "\n---\n" << *got << "\n" << after.error().message();
    ++patched;

    jsonc::Member* container = after->Find("mcpServers");
    ASSERT_NE(container, nullptr);
    jsonc::Member* entry = container->value.Find("varnetis");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(jsonc::Serialize(entry->value).substr(entry->value.before.size()), json::EncodeCompact(fixtureEntry()))
        << doc << "\n---\n"
        << *got;

    // Members keep their places (new ones come last), so every other member is compared with
    // the one at its index, name, comments and all.
    auto sameOtherMembers = [&](const jsonc::Value& was, const jsonc::Value& now, const jsonc::Member* changed) {
      auto text = [](const jsonc::Member& m) {
        return m.name.before + m.name.literal + m.name.after + ":" + jsonc::Serialize(m.value);
      };
      ASSERT_GE(now.members.size(), was.members.size());
      for (std::size_t k = 0; k < was.members.size(); ++k) {
        if (&was.members[k] == changed) continue;
        EXPECT_EQ(text(now.members[k]), text(was.members[k])) << doc << "\n---\n" << *got;
      }
      EXPECT_EQ(now.closing, was.closing) << doc << "\n---\n" << *got;
    };
    EXPECT_EQ(after->before, before->before);
    // Only a missing final line feed is added.
    EXPECT_EQ(after->after, before->after + (doc.ends_with('\n') ? "" : "\n"));
    jsonc::Member* oldContainer = before->Find("mcpServers");
    sameOtherMembers(*before, *after, oldContainer);
    if (oldContainer != nullptr && oldContainer->value.kind == jsonc::Value::Kind::Object) {
      sameOtherMembers(oldContainer->value, container->value, oldContainer->value.Find("varnetis"));
    }
  }
  EXPECT_GT(patched, 1500);
}

// Whether `small` is `big` with some bytes taken out.
bool onlyBytesRemoved(std::string_view big, std::string_view small) {
  std::size_t at = 0;
  for (char c : big) {
    if (at < small.size() && small[at] == c) ++at;
  }
  return at == small.size();
}

// Installing into a file and removing the entry again gives back the file, comments where
// they stood; the comments that install had to put after its entry (on the line of the member
// before, in an empty container, in front of the closing brace) come back to their places.
TEST(RemoveServerEntry, UndoesAnInstallByteForByte) {
  const std::vector<std::string> cases = {
      "{\n  \"mcpServers\": {\n    \"a\": {} // note a\n  }\n}\n",
      "{\n  \"mcpServers\": {\n    \"a\": {}, // note a\n    \"b\": 1 /* note b */\n  }\n}\n",
      "{\"mcpServers\": { // none yet\n}}\n",
      "{\"mcpServers\": {/* none yet */}}\n",
      "{\"mcpServers\": {\n  // none yet\n}}\n",
      "{\r\n  \"mcpServers\": {\r\n    \"a\": 1 // note a\r\n  }\r\n}\r\n",
      "{\r\n  \"mcpServers\": {\r\n    \"a\": 1 /* about a */ /* 2-\r\n    line */\r\n  }\r\n}\r\n",
      "{\"mcpServers\": {\"a\": 1 /* x */ // y\n}}\n",
      "{\"mcpServers\": {\"a\": 1}} // after\n",
      "{\n  \"mcpServers\": {\n    \"a\": 1\n    // the last word\n  }\n}\n",
      "{\"mcpServers\": {\"a\": [1, 2] /* list */}, \"x\": 1}\n",
  };
  for (const std::string& original : cases) {
    auto installed = patchServerEntry(original, "mcpServers", "varnetis", fixtureEntry());
    ASSERT_TRUE(installed) << original;
    auto removed = removeServerEntry(*installed, "mcpServers", "varnetis");
    ASSERT_TRUE(removed) << *installed;
    EXPECT_EQ(removed->count, 1);
    EXPECT_EQ(removed->content, original) << "installed:\n" << *installed;
  }
}

// Every member of the name goes, however its name is written, and the count says how many.
TEST(RemoveServerEntry, RemovesEveryTwin) {
  const std::string content =
      "{\"mcpServers\": {\n  \"varnetis\": 1,\n  \"a\": 2,\n  \"varn\\u0065tis\": 3, // second\n  \"varnetis\": "
      "4\n}}\n";
  auto got = removeServerEntry(content, "mcpServers", "varnetis");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->count, 3);
  EXPECT_EQ(got->content, "{\"mcpServers\": {\n  \"a\": 2\n  // second\n}}\n");
}

// Removing the entry from any document, whatever stands around it: the result parses, only
// bytes were taken out, the entry is gone and every comment is still there. Where install added
// the entry and changed nothing else, removing it gives back the document.
TEST(RemoveServerEntry, KeepsEveryCommentOfRandomDocuments) {
  testsupport::RandomDocument gen(11);
  int roundTrips = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string doc = gen.objectDocument();
    if (i % 2 == 0) {
      // A container with members around the entry, on lines of their own or not.
      std::string container = "{" + gen.extra();
      const int before = i % 3, after = i % 5 % 3;
      for (int k = 0; k < before; ++k)
        container += "\"m" + std::to_string(k) + "\":" + gen.value(2) + "," + gen.extra();
      container += "\"varnetis\"" + gen.extra() + ":" + gen.extra() + gen.value(1) + gen.extra();
      for (int k = 0; k < after; ++k) container += ",\"n" + std::to_string(k) + "\":" + gen.value(2) + gen.extra();
      if (i % 7 == 0) container += ",";
      container += gen.extra() + "}";
      doc = "{" + gen.extra() + "\"mcpServers\":" + container + "," + doc.substr(doc.find('{') + 1);
    }
    auto before = jsonc::Parse(doc);
    if (!before) continue;
    auto got = removeServerEntry(doc, "mcpServers", "varnetis");
    ASSERT_TRUE(got) << doc;
    if (got->count == 0) continue;
    auto after = jsonc::Parse(got->content);
    ASSERT_TRUE(after) << doc << "\n---\n" << got->content << "\n" << after.error().message();
    EXPECT_TRUE(onlyBytesRemoved(doc, got->content)) << doc << "\n---\n" << got->content;
    EXPECT_EQ(jsonc::Comments(*after), jsonc::Comments(*before)) << doc << "\n---\n" << got->content;
    jsonc::Member* container = after->Find("mcpServers");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->value.Find("varnetis"), nullptr) << got->content;

    // Install into the document without the entry, then remove it again.
    jsonc::Member* base = after->Find("mcpServers");
    const jsonc::Value& c = base->value;
    const bool installChangesOnlyTheEntry =
        !c.trailingComma &&
        (c.members.empty() || c.members.front().name.before.find('/') == std::string::npos ||
         c.members.front().name.before.find('\n') == std::string::npos) &&
        got->content.ends_with('\n');
    if (!installChangesOnlyTheEntry) continue;
    auto installed = patchServerEntry(got->content, "mcpServers", "varnetis", fixtureEntry());
    ASSERT_TRUE(installed);
    auto undone = removeServerEntry(*installed, "mcpServers", "varnetis");
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->content, got->content) << "installed:\n" << *installed;
    ++roundTrips;
  }
  EXPECT_GT(roundTrips, 50);
}

TEST(SetObjectMember, NamesAreWrittenWithOnlyTheEscapesJsonNeeds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"my server", R"({"my server": 1})"}, {"say \"hi\"", R"({"say \"hi\"": 1})"},
      {"C:\\tools", R"({"C:\\tools": 1})"}, {"<a&b>", R"({"<a&b>": 1})"},
      {"größe 😀", R"({"größe 😀": 1})"},     {"tab\there", R"({"tab\there": 1})"},
  };
  for (const auto& [name, want] : cases) {
    auto obj = jsonc::Parse("{}");
    ASSERT_TRUE(obj);
    auto one = jsonc::Parse("1");
    ASSERT_TRUE(one);
    setObjectMember(*obj, name, *one);
    EXPECT_EQ(jsonc::Serialize(*obj), want);
    ASSERT_NE(obj->Find(name), nullptr);
  }
}

TEST(PatchServerEntry, AWeirdServerNameIsFoundAgainOnTheSecondWrite) {
  for (const std::string name : {"my \"odd\" \\ server", "größe 😀", "bad \xff byte"}) {
    auto first = patchServerEntry("{}", "mcpServers", name, fixtureEntry());
    ASSERT_TRUE(first);
    auto second = patchServerEntry(*first, "mcpServers", name, fixtureEntry());
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first) << name;
  }
}

TEST(PatchServerEntry, EntryValuesAreEncodedWithTheProgramsJsonEscapes) {
  const json::Value entry = {{"command", "C:\\Program Files\\ov-mcp <x> & \"y\".exe"}, {"args", {"serve"}}};
  auto got = patchServerEntry("{}", "mcpServers", "varnetis", entry);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got,
            "{\"mcpServers\": {\"varnetis\": {\"args\":[\"serve\"],\"command\":"
            "\"C:\\\\Program Files\\\\ov-mcp \\u003cx\\u003e \\u0026 \\\"y\\\".exe\"}}}\n");
}

TEST(JsonValue, IsTheCompactEntryWithNoTextAround) {
  auto v = jsonValue(fixtureEntry());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->before, "");
  EXPECT_EQ(v->after, "");
  EXPECT_EQ(jsonc::Serialize(*v), R"({"args":["serve"],"command":"/usr/local/bin/ov-mcp","type":"stdio"})");
}

}  // namespace
}  // namespace ovmcp::install
