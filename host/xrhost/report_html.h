// report.html: one self-contained page (no network, no files beside it)
// with the summary and charts of a session, drawn by the page itself from
// the session.json it carries. Once every chart is drawn the page sets
// data-ready="yes" and lists the charts in data-charts on its root element
// (a chart without data is listed as "name:empty").
//
// Threads: any; no shared state.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

std::string ReportHtml(const nlohmann::json& session);
