/*
 * Builds random JSON-with-comments text from one Mersenne Twister seeded in the constructor, so
 * the same seed and the same sequence of calls always give the same text. value chooses a kind and
 * recurses through object and array, which put extra() around every token and separator. Past
 * depth 3 only scalars are chosen, which bounds nesting.
 */
#pragma once
// Random JSON-with-comments documents for property tests: every construct the format allows,
// in every place extra text may stand. Deterministic for a given seed.
#include <random>
#include <string>
#include <vector>

namespace ovmcp::testsupport {

class RandomDocument {
 public:
  explicit RandomDocument(unsigned seed) : rng_(seed) {}

  // A whole document: extra text, one value, extra text.
  std::string document() { return extra() + value(0) + extra(); }
  // A whole document whose value is an object.
  std::string objectDocument() { return extra() + object(0) + extra(); }

  std::string extra() {
    static const std::vector<std::string> pieces = {
        " ",
        "  ",
        "\t",
        "\n",
        "\r\n",
        "\n\n    ",
        "// note\n",
        "//\n",
        "// é ü 😀\r\n",
        "/**/",
        "/* block */",
        "/* multi\n   line */",
        "/* a\nb */",
        "/* // inner */",
        "/*** stars ***/",
        "// /* not a block\n",
        "\n  /* x\n y */  ",
    };
    std::string out;
    // Only one call in four draws a count, and that count is 0 to 3, so 13 calls in 16 return
    // nothing.
    const int n = pick(4) == 0 ? pick(4) : 0;
    for (int i = 0; i < n; ++i) out += pieces[pick(static_cast<int>(pieces.size()))];
    return out;
  }

  std::string value(int depth) {
    // Strings take three of the seven slots. value(4) draws only from 0 to 4, so it never opens a
    // container: value(0) through value(3) may nest containers four deep.
    const int kind = depth > 3 ? pick(5) : pick(7);
    switch (kind) {
      case 0:
        return scalarWord();
      case 1:
        return number();
      case 2:
      case 3:
      case 4:
        return string();
      case 5:
        return object(depth);
      default:
        return array(depth);
    }
  }

  std::string object(int depth) {
    const int n = pick(4);
    std::string out = "{";
    for (int i = 0; i < n; ++i) {
      out += extra() + string() + extra() + ":" + extra() + value(depth + 1) + extra();
      // Every member but the last is followed by a comma, and the last one is followed by one a
      // third of the time, a trailing comma. With n == 0 there is no comma at all.
      if (i + 1 < n || pick(3) == 0) out += ",";
    }
    return out + extra() + "}";
  }

  std::string array(int depth) {
    const int n = pick(4);
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
      out += extra() + value(depth + 1) + extra();
      if (i + 1 < n || pick(3) == 0) out += ",";
    }
    return out + extra() + "]";
  }

  std::string string() {
    static const std::vector<std::string> parts = {
        "a",       "name",           "mcpServers", "varnetis", "\\\"", "\\\\", "\\/", "\\b\\f\\n\\r\\t", "\\u0041",
        "\\u00e9", "\\ud83d\\ude00", "é",          "😀",        "<>&",  " ",    "'",   "\\u2028",
    };
    std::string out = "\"";
    const int n = pick(4);
    for (int i = 0; i < n; ++i) out += parts[pick(static_cast<int>(parts.size()))];
    return out + "\"";
  }

  std::string number() {
    static const std::vector<std::string> numbers = {
        "0", "-0", "1", "-12", "3.25", "1e10", "-1.5E-3", "2E+2", "123456789012345678901234567890", "0.000001"};
    return numbers[pick(static_cast<int>(numbers.size()))];
  }

  std::string scalarWord() {
    static const std::vector<std::string> words = {"true", "false", "null"};
    return words[pick(3)];
  }

  // Returns 0 to n - 1 inclusive, so n must be at least 1. Every call advances rng_, so an added
  // call shifts every later choice for a seed.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

}  // namespace ovmcp::testsupport
