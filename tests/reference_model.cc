/*
 * Models the conversion in a plain way, on whole strings, to give the tables and message a run
 * should produce. ReferencePieces() cuts the input into numbered pieces, and ReferenceConvert()
 * goes over them twice, building the switches in pass 1 and the animations in pass 2. The first
 * error returns at once with what has been built so far, so the order of the checks decides which
 * message comes out.
 */
#include "reference_model.h"

#include <cctype>

namespace brixnel {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// Gives exactly 9 bytes: "SW1" is followed by six NULs, while a token of 9 or more characters
// fills the field and leaves no NUL.
std::string Field(const std::string& token) {
  std::string field = token.substr(0, 9);
  field.resize(9, '\0');
  return field;
}

std::string LineMessage(const std::string& templ, size_t line) {
  size_t at = templ.find("%d");
  return templ.substr(0, at) + std::to_string(line) + templ.substr(at + 2);
}

}  // namespace

// Piece i is what messages call line i + 1, so a long line counts as several.
std::vector<std::string> ReferencePieces(std::string input) {
  input = input.substr(0, input.find('\x1A'));
  if (input.compare(0, 3, "\xEF\xBB\xBF") == 0) input.erase(0, 3);
  std::string text;
  for (size_t i = 0; i < input.size(); ++i) {
    // Only a CR right before an LF is dropped; a lone one stays in the text.
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') {
      continue;
    }
    text += input[i];
  }
  std::vector<std::string> pieces;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    size_t len = lf == std::string::npos ? text.size() - pos : lf - pos + 1;
    // The 255 bytes include the LF. A line of 300 characters gives pieces of 255 and 45, and one
    // of exactly 255 is followed by an empty piece that still takes a number.
    if (len > 255) len = 255;
    std::string piece = text.substr(pos, len);
    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    // Cutting at a NUL shortens the piece only; `pos` still moves past all its bytes.
    pieces.push_back(piece.substr(0, piece.find('\0')));
    pos += len;
  }
  return pieces;
}

ReferenceOutcome ReferenceConvert(const std::string& input) {
  ReferenceOutcome out;
  const std::vector<std::string> pieces = ReferencePieces(input);
  for (int pass = 1; pass <= 2; ++pass) {
    std::string section;
    // Reset for each pass, or pass 2 would take the first [SWITCHES] for a duplicate.
    bool switches_seen = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const size_t line = i + 1;
      std::string text = pieces[i];
      size_t first = text.find_first_not_of(" \t");
      size_t last = text.find_last_not_of(" \t");
      text = first == std::string::npos ? ""
                                        : text.substr(first, last - first + 1);
      if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos) {
          out.message = LineMessage(
              "Unclosed section delimiter in line %d, missing ]\n", line);
          return out;
        }
        section = Upper(text.substr(1, close - 1));
        bool duplicate = section == "SWITCHES" && switches_seen;
        if (duplicate || (section != "SWITCHES" && section != "FLATS" &&
                          section != "TEXTURES")) {
          out.message = LineMessage(
              "Bad or duplicate section header in line %d, use [SWITCHES], "
              "[FLATS], or [TEXTURES] once\n",
              line);
          return out;
        }
        if (section == "SWITCHES") switches_seen = true;
        if (pass == 1 && section == "SWITCHES") out.has_switches = true;
        if (pass == 2 && section != "SWITCHES") out.has_animated = true;
        continue;
      }
      if (text.empty() || text[0] == '\r' || text[0] == '#' || text[0] == ';') {
        continue;
      }
      // Checked in both passes and before the section is looked at, so pass 1 already reports such
      // a line under [FLATS]. The number and token checks below wait for the section's own pass.
      if (!std::isdigit(static_cast<unsigned char>(text[0]))) {
        out.message = LineMessage(
            "Bad syntax, line %d does not begin with a number\n", line);
        return out;
      }
      bool handled = pass == 1 ? section == "SWITCHES"
                               : section == "FLATS" || section == "TEXTURES";
      if (!handled) continue;

      std::vector<std::string> tokens;
      for (char& c : text) {
        if (c == '\t' || c == ',') c = ' ';
      }
      for (size_t p = 0; p < text.size();) {
        size_t begin = text.find_first_not_of(' ', p);
        if (begin == std::string::npos) break;
        size_t end = text.find(' ', begin);
        if (end == std::string::npos) end = text.size();
        tokens.push_back(text.substr(begin, end - begin));
        p = end;
      }
      std::string digits;
      for (char c : tokens[0]) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        digits += c;
      }
      // Leading zeros go first so that the length shows the size; "000" becomes empty and counts
      // as 0.
      digits.erase(0, digits.find_first_not_of('0'));
      // Strings of equal length compare as numbers do, so "2147483648" is refused, and std::stoul
      // below gets only values that fit.
      if (digits.size() > 10 ||
          (digits.size() == 10 && digits > "2147483647")) {
        out.message =
            LineMessage("Bad syntax on line %d, number out of range\n", line);
        return out;
      }
      if (tokens.size() < 2) {
        out.message =
            LineMessage("Bad syntax on line %d, missing second token\n", line);
        return out;
      }
      if (tokens.size() < 3) {
        out.message =
            LineMessage("Bad syntax on line %d, missing third token\n", line);
        return out;
      }
      unsigned long number = digits.empty() ? 0 : std::stoul(digits);
      std::string record;
      if (pass == 2) record += section == "FLATS" ? '\0' : '\1';
      record += Field(tokens[1]) + Field(tokens[2]);
      int bytes = pass == 1 ? 2 : 4;
      for (int b = 0; b < bytes; ++b) {
        // Low byte first. A switch keeps only the low 16 bits: 65537 is stored as 01 00.
        record += static_cast<char>((number >> (8 * b)) & 0xFF);
      }
      (pass == 1 ? out.switches : out.animated) += record;
    }
    // The end marker depends on the header alone, so a [SWITCHES] section with no entries still
    // gives 20 zero bytes, the length of one record (9 + 9 + 2).
    if (pass == 1 && out.has_switches) out.switches += std::string(20, '\0');
    if (pass == 2 && out.has_animated) out.animated += "\xFF\xFF\xFF\xFF";
  }
  return out;
}

}  // namespace brixnel
