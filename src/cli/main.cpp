#include "cli/CliApplication.h"
#include "platform/QuitSignals.h"

int main(int argc, char** argv)
{
    // Before anything else: the libraries and the image module take some tenths of a second
    // to load, and a signal in them must stop the run as one at any later time does.
    folivo::catchQuitSignals();
    return folivo::cli::runCli(argc, argv);
}
