// Writes the fuzzers' dictionary: every command keyword and pen style word as the interpreter's
// own tables give them, then the hand-made entries of fuzz/korvena-bytes.dict.
//   korvena_fuzz_dictionary OUT.dict BYTES.dict

#include "korvena/render/Graphicscript.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: korvena_fuzz_dictionary OUT.dict BYTES.dict\n";
        return 2;
    }
    std::ifstream bytes(argv[2]);
    std::stringstream rest;
    rest << bytes.rdbuf();
    std::ofstream out(argv[1]);
    out << "# Written by korvena_fuzz_dictionary from the command table: the keywords, the pen\n"
           "# style words, then fuzz/korvena-bytes.dict.\n";
    for (const korvena::ScriptCommand &command : korvena::ScriptCommands())
        out << '"' << command.keyword << "\"\n";
    for (const std::string_view word : korvena::PenStyleWords())
        out << '"' << word << "\"\n";
    out << rest.str();
    return bytes && out ? 0 : 1;
}
