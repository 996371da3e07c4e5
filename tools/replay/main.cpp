// warenwette-replay: plays one game headless from a script and writes its frames.

#include <iostream>
#include <string>
#include <vector>

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return ww::runReplay(arguments, std::cin, std::cout, std::cerr);
}
