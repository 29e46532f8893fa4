#pragma once

#include <webkit2/webkit2.h>

namespace vellora::desktop::startup_log {

// With VELLORA_LOG_STARTUP=1 the program writes each step of its start to standard error as
// "vellora: startup <step> +<ms> ms" (milliseconds since the program began), and the page's
// performance marks named "vellora:..." as "vellora: startup page <mark> +<ms> ms @<s>" with
// the time the page made the mark (the log line comes later) since the program began and since
// 1970, so that bench/startup_bench.sh can tell where the time goes. Main thread only.
void enableFromEnvironment();
void step(const char* name);

// Injects the script that forwards the page's marks (when the log is on).
void forwardPageMarks(WebKitUserContentManager* scripts);

}  // namespace vellora::desktop::startup_log
