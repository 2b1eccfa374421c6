/*
 * Sends each message at or above a minimum level to one process-wide sink, or to stderr when none
 * is set. A capture installs itself as that sink and keeps copies of the messages, which its
 * queries then search by level or substring.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    Log::Sink sink;
    LogLevel minimum = LogLevel::Info;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& state() {
    static LogState s;
    return s;
}

void printToStderr(LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The precision argument bounds the print, as a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (static_cast<int>(level) < static_cast<int>(s.minimum)) return;
    if (s.sink) {
        s.sink(level, text);
    } else {
        printToStderr(level, text);
    }
}

void Log::setSink(Sink sink) { state().sink = std::move(sink); }
void Log::setMinimumLevel(LogLevel level) { state().minimum = level; }

LogCapture::LogCapture(bool alsoPrint) : alsoPrint_(alsoPrint) {
    // The sink holds this object's address, so the capture must stay in place while installed.
    // Messages under the minimum level do not get here.
    Log::setSink([this](LogLevel level, std::string_view text) {
        entries_.push_back({level, std::string(text)});
        if (alsoPrint_) printToStderr(level, text);
    });
}

LogCapture::~LogCapture() { Log::setSink({}); }

bool LogCapture::contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const auto& e : entries_) n += e.text.find(text) != std::string::npos;
    return n;
}

}  // namespace engine
