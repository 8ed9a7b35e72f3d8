#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dorvane::testing {

// What generated names are made of: pieces drawn at random, fewer than `pieceLimit` of them a
// name, so that long shared beginnings, names ending inside a word and case twins all occur.
struct NameRecipe {
    std::vector<std::string> pieces;
    unsigned pieceLimit = 10;
    bool sharedStart = false;  // a third of the names begin "Artist 001 - Track "
    bool twins = false;        // a quarter of the names stand twice
};

// "[.]" and "[..]", then `count` names of the recipe; the same seed gives the same names on
// every system (std::minstd_rand, read without a distribution).
std::vector<std::string> generatedNames(const NameRecipe& recipe, unsigned seed, std::size_t count);

}  // namespace dorvane::testing
