// ConsoleLog.h: the program's log: keeps every entry for the automation state line and prints
// warnings and errors (and, when asked, ordinary messages) on standard error.
#pragma once

#include <iostream>

#include "engine/Services.h"

namespace app {

class ConsoleLog : public engine::RecordingLog {
  public:
    explicit ConsoleLog(bool verbose) : engine::RecordingLog(/*echo=*/false), verbose_(verbose) {}
    void Write(engine::LogLevel level, const std::string& text) override {
        engine::RecordingLog::Write(level, text);
        if (level == engine::LogLevel::Message && !verbose_) return;
        const char* tag = level == engine::LogLevel::Error     ? "error"
                          : level == engine::LogLevel::Warning ? "warning"
                                                               : "log";
        std::cerr << "[" << tag << "] " << text << '\n';
    }

  private:
    bool verbose_;
};

}  // namespace app
