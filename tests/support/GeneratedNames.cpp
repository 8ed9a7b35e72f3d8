/*
 * Makes a repeatable list of test names from one seeded generator, drawing every choice in a fixed
 * order, so changing any draw shifts all later names.
 */
#include "tests/support/GeneratedNames.h"

#include <random>

namespace dorvane::testing {

std::vector<std::string> generatedNames(const NameRecipe& recipe, unsigned seed, std::size_t count) {
    std::minstd_rand numbers(seed);
    const auto below = [&numbers](std::size_t limit) { return static_cast<std::size_t>(numbers() % limit); };
    std::vector<std::string> names{"[.]", "[..]"};
    for (std::size_t i = 0; i < count; ++i) {
        std::string name(recipe.sharedStart && below(3) == 0 ? "Artist 001 - Track " : "");
        // A drawn length of zero leaves the name empty, or just the shared start.
        for (std::size_t length = below(recipe.pieceLimit); length > 0; --length)
            name += recipe.pieces[below(recipe.pieces.size())];
        names.push_back(name);
        if (recipe.twins && below(4) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace dorvane::testing
