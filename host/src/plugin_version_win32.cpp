/*
 * Reads a plug-in's version fields from its Windows version resource. ReadPluginVersion loads the
 * resource into one block, takes the first language and code page it names, and queries the listed
 * strings under that pair. The numeric file version follows as a last field. Strings that are
 * absent are left out without an error, while a missing resource or language fails the call before
 * the caller's fields are cleared.
 */
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "veyrahost/plugin_version.h"

namespace veyrahost {

namespace {

// The strings the plug-in's resource holds, in the order they are shown.
constexpr const char* kStringNames[] = {"ProductName",     "ProductVersion", "FileVersion",
                                        "FileDescription", "CompanyName",    "LegalCopyright"};

}  // namespace

bool ReadPluginVersion(const std::string& path, std::vector<VersionField>* fields,
                       std::string* error) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        *error =
            path + " carries no version resource (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) {
        *error = "cannot read the version resource of " + path;
        return false;
    }
    // The resource may list several such pairs; the pointer is read as the first one.
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        *error = "the version resource of " + path + " names no language";
        return false;
    }
    fields->clear();
    for (const char* name : kStringNames) {
        char query[64];
        // Language 0x0409 with code page 0x04b0 asks for \StringFileInfo\040904b0\ProductName, for
        // example. The longest name makes 40 characters, well within the buffer.
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                      translation->codePage, name);
        char* value = nullptr;
        if (VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&value), &length) &&
            length > 0) {
            // The value points into block, so it is copied; strnlen drops the terminator that the
            // reported length may include.
            fields->push_back({name, std::string(value, strnlen(value, length))});
        }
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) &&
        length >= sizeof *fixed) {
        const std::string dotted = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                   std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                   std::to_string(LOWORD(fixed->dwFileVersionLS));
        fields->push_back({"FileVersionNumber", dotted});
    }
    return true;
}

}  // namespace veyrahost
