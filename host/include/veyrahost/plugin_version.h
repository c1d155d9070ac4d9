// The version record a plug-in file carries, read from the file without
// loading it: the version resource of a DLL (through the system's version
// API) or the version note of a Linux shared library (owner "Veyra", type 1,
// "Name=value" lines). One implementation per OS: plugin_version_posix.cpp,
// plugin_version_win32.cpp.
//
// Threads: any.
#pragma once

#include <string>
#include <vector>

namespace veyrahost {

struct VersionField {
    std::string name;  // "ProductName", "ProductVersion", "FileVersion", ...
    std::string value;
};

// The record's fields, in the order the file gives them (Windows: the
// resource's strings in a fixed order, then its numeric file version as
// "FileVersionNumber"). False, with the reason in `error`, when the file
// cannot be read or carries no record.
bool ReadPluginVersion(const std::string& path, std::vector<VersionField>* fields,
                       std::string* error);

}  // namespace veyrahost
