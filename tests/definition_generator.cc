/*
 * Builds random definition files from the bottom up: Next() joins lines, Line() puts together a
 * header, a remark or a record, and Name(), Number() and Delimiter() fill in the record's parts.
 * All choices draw from the one engine rng_, so adding or removing a draw shifts what a seed
 * yields from there on.
 */
#include "definition_generator.h"

#include <vector>

namespace brixnel {

std::string DefinitionGenerator::Pick(
    std::initializer_list<const char*> choices) {
  // A choice listed twice comes up twice as often. The list must not be empty, as its size is the
  // divisor.
  return *(choices.begin() + rng_() % choices.size());
}

std::string DefinitionGenerator::Name() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-abc";
  std::string name(1 + rng_() % (OneIn(5) ? 14 : 8), 'A');
  for (char& c : name) c = kChars[rng_() % (sizeof kChars - 1)];
  if (OneIn(30)) name += Pick({"\r", ";x", "#", "\xC3\x28", "\xFF"});
  return name;
}

std::string DefinitionGenerator::Number() {
  if (OneIn(8)) {
    return Pick({"0", "65535", "65536", "2147483647", "2147483648",
                 "4294967296", "99999999999", "0000000000002147483647", "12x",
                 "7,", "1;"});
  }
  return std::to_string(rng_() % 300);
}

std::string DefinitionGenerator::Delimiter() {
  return Pick({" ", " ", "\t", ",", " , ", "  \t ", ",,"});
}

std::string DefinitionGenerator::Line() {
  std::string line = OneIn(6) ? Pick({" ", "\t", "  \t"}) : "";
  switch (rng_() % 12) {
    case 0:
    case 1:
      line += "[" +
              Pick({"SWITCHES", "FLATS", "TEXTURES", "flats", "Textures",
                    "switches", "FLATS", "TEXTURES", " FLATS", "", "LEVELS",
                    "FLATS"}) +
              (OneIn(10) ? "" : "]") + (OneIn(8) ? " trailing" : "");
      break;
    case 2:
      line += Pick({"# remark", "; remark", "", "   ", "\t", "\r", "#"});
      break;
    case 3:
      if (OneIn(4)) {
        // The last literal is split because "\xBF1" would be read as one longer hex escape.
        line += Pick({"x 1 2", "-1 A B", "+1 A B", "A",
                      "\xEF\xBB\xBF"
                      "1 A B"});
        break;
      }
      [[fallthrough]];
    default: {
      line += Number();
      int tokens =
          OneIn(10) ? static_cast<int>(rng_() % 3) : 2 + (OneIn(6) ? 1 : 0);
      for (int i = 0; i < tokens; ++i) line += Delimiter() + Name();
      if (OneIn(6)) line += Pick({" ; remark", " #x", "  ", "\t", ","});
      break;
    }
  }
  if (OneIn(40)) line += std::string(200 + rng_() % 200, OneIn(2) ? 'x' : '1');
  // The + 1 allows the end as a place and keeps the divisor above 0 for an empty line.
  if (OneIn(60)) line.insert(rng_() % (line.size() + 1), 1, '\0');
  return line;
}

std::string DefinitionGenerator::Next(int max_lines) {
  std::string file;
  // Draws from 0 to max_lines, both included, so an empty file can come out.
  int lines = static_cast<int>(rng_() % static_cast<unsigned>(max_lines + 1));
  for (int i = 0; i < lines; ++i) {
    file += Line();
    if (i + 1 < lines || !OneIn(4)) {
      file += Pick({"\n", "\r\n", "\r\n", "\r\r\n", "\n\r"});
    }
  }
  if (OneIn(30)) file.insert(rng_() % (file.size() + 1), 1, '\x1A');
  // Goes in after the 0x1A byte, so that the mark still comes first in the file.
  if (OneIn(20)) file.insert(0, "\xEF\xBB\xBF");  // saved with a UTF-8 mark
  return file;
}

}  // namespace brixnel
