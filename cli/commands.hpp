/*
 * Declares one entry point per command. Each takes the arguments that follow the command name and
 * returns the process exit status.
 */
#pragma once

#include <string>
#include <vector>

// One function per command; each handles its own --help.
namespace vellora::cli {

using CommandArgs = std::vector<std::string>;

// The definitions in this document throw UsageError for bad arguments and leave exit code 2 or 1
// to runReportingErrors. runCompare is the exception: it maps its own failures to 2.
int runInfo(const CommandArgs& args);
int runFlatten(const CommandArgs& args);
int runApply(const CommandArgs& args);
int runRedact(const CommandArgs& args);
int runBatch(const CommandArgs& args);
int runMerge(const CommandArgs& args);
int runSplit(const CommandArgs& args);
int runDeskew(const CommandArgs& args);
int runOcr(const CommandArgs& args);
int runOrient(const CommandArgs& args);
int runDelete(const CommandArgs& args);
int runBlankPages(const CommandArgs& args);
int runReorder(const CommandArgs& args);
int runRotate(const CommandArgs& args);
int runExportImages(const CommandArgs& args);
int runPageNumbers(const CommandArgs& args);
int runPageNumbersDetect(const CommandArgs& args);
int runCompare(const CommandArgs& args);
int runCompress(const CommandArgs& args);
int runRender(const CommandArgs& args);
int runServe(const CommandArgs& args);

}  // namespace vellora::cli
