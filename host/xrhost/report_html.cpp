#include "report_html.h"

#include "embedded_files.h"

std::string ReportHtml(const nlohmann::json& session) {
    // Inside a script element nothing may close it or open a comment: every
    // "<" (which JSON has only inside strings) becomes the escape \u003c.
    const std::string data = session.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string safe;
    safe.reserve(data.size());
    for (char c : data) {
        if (c == '<') {
            safe += "\\u003c";
        } else {
            safe += c;
        }
    }
    std::string page = kEmbeddedReportTemplate;
    const std::string marker = "/*XRHOST_SESSION_JSON*/";
    const size_t at = page.find(marker);
    if (at != std::string::npos) page.replace(at, marker.size(), safe);
    return page;
}
