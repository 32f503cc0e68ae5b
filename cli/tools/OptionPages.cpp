// Writes what a program's option table makes besides the program itself (korvena-render's,
// or korvena-seal's with --seal first):
//   korvena_option_pages bash FILE   the bash completion
//   korvena_option_pages zsh FILE    the zsh completion
//   korvena_option_pages man PAGE    PAGE with its OPTIONS section made from the table

#include "cli/OptionPages.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

using namespace korvena;

namespace {

bool WriteFile(const char *name, const std::string &text) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    return !file.fail();
}

} // namespace

int main(int argc, char *argv[]) {
    // korvena-seal's pages with --seal first.
    const bool seal = argc > 1 && std::string_view(argv[1]) == "--seal";
    if (seal) {
        --argc;
        ++argv;
    }
    const ProgramOptions &program = seal ? SealProgram() : RenderProgram();
    if (argc != 3) {
        std::cerr << "usage: korvena_option_pages [--seal] bash|zsh|man FILE\n";
        return 2;
    }
    const std::string_view kind = argv[1];
    const char *name = argv[2];
    std::string text;
    if (kind == "bash") {
        text = BashCompletion(program);
    } else if (kind == "zsh") {
        text = ZshCompletion(program);
    } else if (kind == "man") {
        std::ifstream file(name, std::ios::binary);
        std::ostringstream page;
        page << file.rdbuf();
        const auto written = WithManOptions(page.str(), program);
        if (!file || !written) {
            std::cerr << name << ": no man page with an OPTIONS section\n";
            return 1;
        }
        text = *written;
    } else {
        std::cerr << "korvena_option_pages: no such page: " << kind << '\n';
        return 2;
    }
    if (!WriteFile(name, text)) {
        std::cerr << name << ": can't write\n";
        return 1;
    }
    return 0;
}
