// Checks a JSON document against a JSON Schema: the part of the 2020-12
// vocabulary that scenarios/scenario.schema.json uses (type, properties,
// required, additionalProperties false, dependentRequired, items, minItems,
// maxItems, minimum, maximum, exclusiveMinimum, enum, minLength, maxLength,
// pattern, anyOf and "$ref" into "#/$defs/"). Other keywords are ignored;
// "description" and "title" document the schema.
//
// Threads: any; no shared state.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

struct SchemaProblem {
    std::string path;      // JSON pointer of the offending value ("" for the document)
    std::string expected;  // what the schema wants there, in words
    std::string got;       // what the document has, shortened
};

// False, with the first problem found, when `document` does not match.
bool CheckAgainstSchema(const nlohmann::json& schema, const nlohmann::json& document,
                        SchemaProblem* problem);

// A value as a short piece of JSON text for messages.
std::string ShortJson(const nlohmann::json& value);
