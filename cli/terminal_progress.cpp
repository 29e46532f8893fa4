/*
 * Reports progress as one rewritten "label: N%" line on a terminal's standard error, ending at
 * 100%; otherwise none.
 */
#include "terminal_progress.hpp"

#include <unistd.h>

#include <iostream>

namespace vellora::cli {

engine::Progress terminalProgress(const char* label) {
    if (!::isatty(STDERR_FILENO)) return {};
    return [label](int percent) {
        std::cerr << "\r" << label << ": " << percent << "%" << (percent >= 100 ? "\n" : "") << std::flush;
    };
}

}  // namespace vellora::cli
