#ifndef BRIXNEL_TESTS_DEFINITION_GENERATOR_H_
#define BRIXNEL_TESTS_DEFINITION_GENERATOR_H_

#include <cstdint>
#include <random>
#include <string>

namespace brixnel {

// Makes random definition files that look like real ones most of the time
// and go wrong in every way a hand-written or damaged file can: bad and
// duplicate headers, missing tokens, huge numbers, long lines, stray CRs,
// NUL and 0x1A bytes, odd delimiters.
class DefinitionGenerator {
 public:
  explicit DefinitionGenerator(uint32_t seed) : rng_(seed) {}

  // Returns a new definition file of up to about `max_lines` lines.
  std::string Next(int max_lines = 40);

 private:
  bool OneIn(int n) { return rng_() % static_cast<unsigned>(n) == 0; }
  std::string Pick(std::initializer_list<const char*> choices);
  std::string Name();
  std::string Number();
  std::string Delimiter();
  std::string Line();

  std::mt19937 rng_;
};

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_DEFINITION_GENERATOR_H_
