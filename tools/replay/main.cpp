// warenwette-replay: plays one game headless from a script and writes its frames.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "recording/script_source.h"
#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        ww::FileSource standardInput;
        return ww::runReplay(arguments, standardInput, std::cout, std::cerr);
    } catch (const std::exception& failure) {
        std::cerr << "warenwette-replay: " << failure.what() << '\n';
        return 1;
    }
}
