#pragma once
// Three-level log with replaceable sinks; tests capture it to check the game's own messages.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Replaces the sink (stderr by default); an empty sink restores the default.
    static void setSink(Sink sink);
    // Messages below this level are dropped before reaching the sink.
    static void setMinimumLevel(LogLevel level);
};

// Records every message while alive, and restores the previous sink when it goes.
class LogCapture {
public:
    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    // True when some message of that level contains the text.
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    int count(LogLevel level) const;
    int count(std::string_view text) const;

private:
    std::vector<LogEntry> entries_;
    bool alsoPrint_;
};

}  // namespace engine
