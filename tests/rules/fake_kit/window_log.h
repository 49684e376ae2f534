#pragma once

#include <string>
#include <vector>

// What the fake windows were asked to do, in order ("main shown", ...).
std::vector<std::string>& WindowLog();
