// Writes what korvena-render's option table makes besides the program itself:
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
    if (argc != 3) {
        std::cerr << "usage: korvena_option_pages bash|zsh|man FILE\n";
        return 2;
    }
    const std::string_view kind = argv[1];
    const char *name = argv[2];
    std::string text;
    if (kind == "bash") {
        text = BashCompletion();
    } else if (kind == "zsh") {
        text = ZshCompletion();
    } else if (kind == "man") {
        std::ifstream file(name, std::ios::binary);
        std::ostringstream page;
        page << file.rdbuf();
        const auto written = WithManOptions(page.str());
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
