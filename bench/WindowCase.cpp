/*
 * Runs the separate window benchmark program on the DVD input and prints the figures it reports.
 * The program writes key=value lines to its standard output, which are collected in a map and then
 * looked up by name for the report. If the program fails, runOrThrow throws before any of the
 * report is printed.
 */
#include "WindowCase.h"

#include "BenchFixtures.h"
#include "ProcessRun.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace morabench {

void runWindowCase(const std::string& work)
{
    const std::string dvd = ensureInput((std::filesystem::path(work) / "inputs").string(), Input::Dvd15Min);
    const ProcessOutcome outcome = runOrThrow({MORA_BENCH_WINDOW_FILE, "--dvd", dvd, "--files", "5000"});
    std::map<std::string, std::string> values;
    std::istringstream lines(outcome.output);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first "=" splits the line, so a value may contain others; lines without one are
        // ignored, and a repeated key keeps its last value.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // A figure the program did not report shows as "?" instead of ending the report.
    const auto at = [&](const char* key) { return values.count(key) ? values[key] : std::string("?"); };
    std::printf("\n== %s ==\n", windowCaseTitle());
    std::printf("click on the 15-minute DVD, size estimate on:\n");
    std::printf("  window answers again after      %s ms (length not yet known)\n", at("click_first_ms").c_str());
    std::printf("  longest event-loop stall        %s ms until the figure shows\n", at("loop_longest_gap_ms").c_str());
    std::printf("  figure shown after              %s ms (\"%s\")\n", at("estimate_shown_ms").c_str(),
                at("estimate_text").c_str());
    std::printf("  same click, length known        %s ms\n", at("click_known_ms").c_str());
    std::printf("  length read on the window's thread would have held it %s ms\n", at("length_read_ms").c_str());
    std::printf("Ctrl+A over %s files:            %s ms (%s selected; listing the folder %s ms)\n",
                at("list_count").c_str(), at("ctrl_a_ms").c_str(), at("ctrl_a_selected").c_str(),
                at("list_fill_ms").c_str());
    // Flushed so that the figures are out before the next step, even when standard output is a
    // file or a pipe.
    std::fflush(stdout);
}

} // namespace morabench
