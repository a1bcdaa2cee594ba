/*
 * Hands the arguments, without the program name, to RunCli and returns its status.
 */
#include "Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cli::CCliIo io{std::cout, std::cerr};
    const int status = cli::RunCli(args, io);
    std::cout.flush();
    return status;
}
