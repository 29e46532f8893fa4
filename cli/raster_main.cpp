#include "command_table.hpp"

// The commands of vellora-cli that draw pages or read their content hand over to this program.
int main(int argc, char** argv) {
    using namespace vellora::cli;
    static constexpr Command kCommands[] = {
        {"render", "", runRender},
        {"flatten", "", runFlatten},
        {"apply", "", runApply},
        {"redact", "", runRedact},
        {"batch", "", runBatch},
        {"deskew", "", runDeskew},
        {"blank-pages", "", runBlankPages},
        {"page-numbers-detect", "", runPageNumbersDetect},
        {"compare", "", runCompare},
    };
    return runProgramCommand(kCommands, argc, argv);
}
