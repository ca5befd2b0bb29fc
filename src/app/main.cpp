// main.cpp: numbermatch, the desktop game and its automation driver.
#include <fstream>
#include <iostream>

#include "app/App.h"
#include "app/Options.h"

// Chooses between printing the usage, replaying games and running the game, in that order, so
// --help wins over --replay and neither constructs App. A bad command line or unreadable replay
// file exits with 2, apart from the 1 ReplayGames returns for a failed game.
int main(int argc, char** argv) {
    std::string error;
    std::optional<app::Options> options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "numbermatch: " << error << std::endl;
        return 2;
    }
    if (options->help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (!options->replay.empty()) {
        if (options->replay == "-") return app::ReplayGames(std::cin, std::cout);
        std::ifstream in(options->replay);
        if (!in) {
            std::cerr << "numbermatch: cannot read " << options->replay << std::endl;
            return 2;
        }
        return app::ReplayGames(in, std::cout);
    }
    app::App program(std::move(*options));
    return program.Run();
}
