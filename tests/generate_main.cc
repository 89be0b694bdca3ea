// Writes generated definition files, good and broken, for comparing whole
// runs across builds: generate_definitions DIR COUNT [SEED]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "definition_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: generate_definitions DIR COUNT [SEED]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const int count = std::atoi(argv[2]);
  brixnel::DefinitionGenerator generator(
      argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1);
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(10000 + i).substr(1);
    std::ofstream(dir + "/gen" + name + ".DAT", std::ios::binary)
        << generator.Next(i % 10 == 0 ? 300 : 30);
  }
  return 0;
}
