#include "cli/SealCommandLine.h"
#include "korvena/platform/GettextMessages.h"

#include <csignal>
#include <string>
#include <vector>

// korvena-seal: no window and no toolkit; SVG and PDF load the vector output module as
// korvena-render's do.
int main(int argc, char *argv[]) {
    korvena::InstallGettextMessages();
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    return korvena::RunSealCommandLine(std::vector<std::string>(argv, argv + argc));
}
