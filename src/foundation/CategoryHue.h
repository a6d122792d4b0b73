#pragma once

// The hues that categories, accounts and people are drawn in. The order is part of the contract: hues are
// picked by their position in it.
enum class CategoryHue { coral, amber, blue, green, teal, violet, pink, gray };
