#include "cli/CommandLine.h"
#include "korvena/platform/GettextMessages.h"

#include <csignal>
#include <string>
#include <vector>

// korvena-render: no window and no toolkit. PNG, BMP, checks and thumbnails are the core's own;
// SVG, PDF and enlargements load the vector output module when a script first asks for one.
int main(int argc, char *argv[]) {
    korvena::InstallGettextMessages();
    // A write past the file-size limit is then an error of its own ("File too large"), which
    // the writer reports and cleans up after, instead of a signal that ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader that went away (korvena-render ... | head) is a failed write, said and exit 1,
    // not a signal that ends the program with no word.
    std::signal(SIGPIPE, SIG_IGN);
    // The arguments as given: file names byte for byte, whatever their encoding.
    return korvena::RunCommandLine(std::vector<std::string>(argv, argv + argc));
}
