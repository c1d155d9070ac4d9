// Files of the source tree built into xrhost, so that it runs from any
// folder: the default scenario, the scenario schema and the report page's
// template. Generated from the files at configure time (host/CMakeLists.txt).
#pragma once

extern const char* const kEmbeddedDefaultScenario;  // scenarios/default.json
extern const char* const kEmbeddedScenarioSchema;   // scenarios/scenario.schema.json
extern const char* const kEmbeddedReportTemplate;   // host/xrhost/report_template.html
