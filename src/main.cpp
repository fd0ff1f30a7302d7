// Placeholder entry until the main sequence exists.
#include <cstdio>

int main() {
    std::puts("tlvconfig: the configuration screen is not built yet");
    return 0;
}
