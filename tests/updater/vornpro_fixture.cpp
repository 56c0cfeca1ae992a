// A stand-in for the editor program that the tests pack into the updater.
#include <cstdio>

int main()
{
    std::puts("vornpro fixture 3.0.2");
    return 0;
}
