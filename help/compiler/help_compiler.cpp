// Compiles the help source of one form (help/forms/<form>.help) into the form help file that
// the program carries as a resource, and refuses a source whose help context numbers have no
// topic in the help file's topic list.
//
//   corvanta_help_compiler <topics.txt> <form>.help <form>.hdat
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "help/form_help_file.h"
#include "help/help_file.h"

namespace {

// Reads in binary mode so that the parsers see the bytes unchanged, CRs included. An empty file
// gives an empty string, not an error, because only the input stream's bad state is tested after
// the copy.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw std::runtime_error("cannot read " + path);
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvanta;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <topics.txt> <form>.help <form>.hdat\n", argv[0]);
        return 2;
    }
    const std::string topicsPath = argv[1], sourcePath = argv[2], outputPath = argv[3];
    try {
        const HelpFile topics = HelpFile::parse(readWhole(topicsPath));
        TVLMHelpText list;
        // The parser knows line numbers but not the file's name, so its error is rethrown here
        // with the path in front.
        try {
            list = ParseFormHelpSource(readWhole(sourcePath));
        } catch (const HelpDataError& error) {
            throw std::runtime_error(sourcePath + ": " + error.what());
        }
        for (const TVLMHelpText::Line& line : list.lines) {
            // Context 0 means that the control opens no topic, so it needs none. A topic line that
            // HelpFile::parse skipped counts as absent here, and a source that refers to its
            // number is refused.
            const std::int32_t context = line.record ? line.record->HelpContext : 0;
            if (context != 0 && !topics.topicForContext(context))
                throw std::runtime_error(sourcePath + ": " + line.name + " opens help context " +
                                         std::to_string(context) + ", which no topic of " +
                                         topicsPath + " has");
        }
        const std::vector<std::uint8_t> bytes = WriteFormHelpFile(list);
        // The bytes go to a temporary file beside the output, which is renamed only after a
        // complete write. A failed write thus leaves an earlier output file as it was.
        const std::string temporary = outputPath + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Closing flushes the buffer, so the state is tested after it; a test before it could
            // miss an error in the last bytes.
            out.close();
            if (!out)
                throw std::runtime_error("cannot write " + temporary);
        }
        std::filesystem::rename(temporary, outputPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvanta_help_compiler: %s\n", error.what());
        return 1;
    }
    return 0;
}
