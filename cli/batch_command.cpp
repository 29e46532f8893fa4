#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "page_processing_arguments.hpp"
#include "bridge/services/batch_archive.hpp"
#include "vellora/engine/batch/batch_processor.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsageBeforeTools = R"(Usage: vellora-cli batch --config CONFIG.json -o OUT.zip FILE...

Applies a tool's processing configuration to every FILE, in the order given,
and collects the results in one ZIP archive, each under its file's name.
Areas are rendered at 2 x 72 dots per inch; results carry the author and
producer "Vellora Batch Processor". Tools (as 'vellora-cli apply' applies
them): )";

constexpr const char* kUsageAfterTools = R"(.

  --config CONFIG     the configuration, a JSON record with "tool"
  -o, --output OUT    the ZIP archive to write

Areas and signatures on pages a FILE lacks are skipped in that FILE; a FILE
that has none of the configuration's areas fails as unchanged.

The first file that fails ends the batch: the archive then holds the files
before it, and the failing file and its message go to standard error
(exit status 1). Ctrl-C ends the batch after the file being processed, with
the files done so far in the archive. Prints a JSON summary on standard output.
)";

// Ctrl-C asks the batch to stop after the current file; the signal handler only sets the flag.
engine::CancelToken* interruptToken = nullptr;

extern "C" void onInterrupt(int) {
    if (interruptToken) interruptToken->cancel();
}

class InterruptsCancel {
public:
    explicit InterruptsCancel(engine::CancelToken& token) {
        interruptToken = &token;
        previous_ = std::signal(SIGINT, onInterrupt);
    }
    ~InterruptsCancel() {
        std::signal(SIGINT, previous_);
        interruptToken = nullptr;
    }

private:
    void (*previous_)(int);
};

// "Processing 2 of 5: report.pdf", rewritten in place while a terminal shows it.
void showProgress(const engine::BatchState& state) {
    if (state.status != engine::BatchStatus::Processing || !state.currentFileName) return;
    std::cerr << "\r\033[KProcessing " << state.currentFileIndex + 1 << " of " << state.totalFiles << ": "
              << *state.currentFileName << std::flush;
}

}  // namespace

int runBatch(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--config", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        // The tools are those the configurations are applied by, listed from the same table.
        std::cout << kUsageBeforeTools << engine::applicableToolNames() << kUsageAfterTools << kPasswordUsage;
        return 0;
    }
    const auto& files = arguments.positional();
    if (files.empty()) throw UsageError("expected at least one FILE");
    const auto configPath = arguments.value("--config");
    if (!configPath) throw UsageError("--config CONFIG.json is required");
    const std::filesystem::path output = outputArgument(arguments, "OUT.zip");
    refuseOverwritingInputs(output, files);

    engine::BatchRequest request;
    try {
        request.config = readProcessingConfig(*configPath);
        engine::handlerFor(request);
    } catch (const std::exception& error) {
        throw UsageError(std::string("unusable configuration ") + *configPath + ": " + error.what());
    }
    std::vector<engine::BatchInput> inputs;
    for (const auto& file : files) inputs.push_back({file, std::filesystem::path(file).filename().string()});

    engine::BatchOptions options;
    options.password = documentPassword(arguments).value_or("");
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal) options.onState = showProgress;
    InterruptsCancel interrupts(options.cancel);

    const auto outcome = bridge::writeBatchArchive(bridge::writeTargetOf(output), request, inputs, options);
    if (terminal) std::cerr << "\r\033[K";

    const auto& state = outcome.state;
    nlohmann::json summary = {{"status", engine::batchStatusName(state.status)},
                              {"archivedFiles", outcome.archivedFiles},
                              {"totalFiles", state.totalFiles}};
    if (outcome.archivedFiles > 0) summary["archive"] = output.string();
    if (state.status == engine::BatchStatus::Completed) {
        std::cout << summary.dump() << "\n";
        return 0;
    }
    summary["error"] = state.error.value_or("Unknown error");
    if (state.status == engine::BatchStatus::Error) summary["failedFile"] = files[state.currentFileIndex];
    std::cout << summary.dump() << "\n";
    if (state.status == engine::BatchStatus::Error) std::cerr << files[state.currentFileIndex] << ": ";
    std::cerr << summary["error"].get<std::string>() << "\n";
    return 1;
}

}  // namespace vellora::cli
