#include "command_table.hpp"

// The commands of vellora-cli that draw pages or read their content hand over to this program,
// and so do the page-copying ones for a document that only the rasteriser can read.
int main(int argc, char** argv) {
    using namespace vellora::cli;
    static constexpr Command kCommands[] = {
        {"render", "", runRender},
        {"flatten", "", runFlatten},
        {"apply", "", runApply},
        {"redact", "", runRedact},
        {"batch", "", runBatch},
        {"deskew", "", runDeskew},
        {"ocr", "", runOcr},
        {"orient", "", runOrient},
        {"blank-pages", "", runBlankPages},
        {"page-numbers", "", runPageNumbers},
        {"page-numbers-detect", "", runPageNumbersDetect},
        {"compare", "", runCompare},
        {"info", "", runInfo},
        {"merge", "", runMerge},
        {"split", "", runSplit},
        {"delete", "", runDelete},
        {"reorder", "", runReorder},
        {"rotate", "", runRotate},
        {"export-images", "", runExportImages},
        {"compress", "", runCompress},
    };
    return runProgramCommand(kCommands, argc, argv);
}
