// Placeholder entry point until the content and the runner land.
#include <cstdio>

int main() {
    std::puts("{\"outcome\":\"none\",\"note\":\"the game content is not built yet\"}");
    return 0;
}
