#include "disc.h"

DiscTable Discs{};
