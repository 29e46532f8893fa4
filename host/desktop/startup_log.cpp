/*
 * Measures start-up time against a clock reading taken during static initialisation.
 * enableFromEnvironment() sets the shared `enabled` flag, and step() and forwardPageMarks() do
 * nothing until it is true, so it must be called first. step() prints the milliseconds elapsed
 * since that reading. forwardPageMarks() registers the "velloraStartup" message handler, connects
 * onPageMark to it and injects the marks script at document start, so each mark the page posts
 * comes back as one log line.
 */
#include "startup_log.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "injected_scripts.hpp"

namespace vellora::desktop::startup_log {
namespace {

using Clock = std::chrono::system_clock;  // the page's marks are times on this clock

// Static initialisation runs before main, which is as close to the launch as the program sees.
const Clock::time_point programStart = Clock::now();
// Stays false unless VELLORA_LOG_STARTUP is exactly "1"; values such as "true" or "yes" leave the
// log off.
bool enabled = false;

double msSinceStart() {
  return std::chrono::duration<double, std::milli>(Clock::now() - programStart).count();
}

double msSince1970(Clock::time_point time) {
  return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
}

// The message is "<mark> <ms since 1970 when it was made>".
void onPageMark(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer) {
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
  const std::string line(text);
  g_free(text);
  // The last space is used, so a mark name may contain spaces; only the text after the last space
  // is read as the time.
  const auto space = line.rfind(' ');
  if (space == std::string::npos) return;
  // strtod reads the number after the space and gives 0 when none is there. Example: if the
  // program started 5000.0 ms after 1970 and the page sends "vellora:ready 5250.0", the line reads
  // "vellora: startup page vellora:ready +250.0 ms @5.2500".
  const double madeAt = std::strtod(line.c_str() + space + 1, nullptr);
  std::fprintf(stderr, "vellora: startup page %s +%.1f ms @%.4f\n", line.substr(0, space).c_str(),
               madeAt - msSince1970(programStart), madeAt / 1000);
}

}  // namespace

void enableFromEnvironment() {
  const char* value = std::getenv("VELLORA_LOG_STARTUP");
  enabled = value && std::string(value) == "1";
}

void step(const char* name) {
  if (enabled) std::fprintf(stderr, "vellora: startup %s +%.1f ms\n", name, msSinceStart());
}

void forwardPageMarks(WebKitUserContentManager* scripts) {
  if (!enabled) return;
  g_signal_connect(scripts, "script-message-received::velloraStartup", G_CALLBACK(onPageMark), nullptr);
  webkit_user_content_manager_register_script_message_handler(scripts, "velloraStartup");
  WebKitUserScript* script = webkit_user_script_new(
      scripts::kStartupMarks, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(scripts, script);
  webkit_user_script_unref(script);
}

}  // namespace vellora::desktop::startup_log
