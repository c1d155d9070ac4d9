// session.json: everything the session saw, for tools and for report.html.
// Frame series are arrays with one entry per frame record (frame 0 the
// set-up, the last the tear-down), named by the "frame" array.
//
// Threads: the main thread, after the session.
#pragma once

#include <nlohmann/json.hpp>

#include "session.h"

// `files` are the files the run writes (session.json and report.html
// included).
nlohmann::json SessionJson(const SessionContext& session, const std::vector<std::string>& files);

// Names of trace levels: "error" for 0, "warning" for 2 and so on.
const char* LevelName(int32_t level);
