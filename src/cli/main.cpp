#include "cli/CliApplication.h"

int main(int argc, char** argv)
{
    return folivo::cli::runCli(argc, argv);
}
