#include "startup.h"

// Returns at once: the page goes on running the program (startup.h).
int main()
{
    RunTandril();
    return 0;
}
