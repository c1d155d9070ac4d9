// The version record the build puts into the plug-in file, read back as
// xrhost --version reads it: the DLL's version resource through the system's
// version API, the Linux version note from the file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "veyra_version.h"
#include "veyrahost/library.h"
#include "veyrahost/plugin_version.h"

namespace {

std::map<std::string, std::string> ReadRecord(const std::string& path, std::string* error) {
    std::vector<veyrahost::VersionField> fields;
    std::map<std::string, std::string> record;
    if (!veyrahost::ReadPluginVersion(path, &fields, error)) return record;
    for (const veyrahost::VersionField& field : fields) record[field.name] = field.value;
    return record;
}

// A file holding the plug-in's first `size` bytes (all of it for a size past
// its end) followed by `tail`.
std::string WriteCopy(const char* name, size_t size, const std::string& tail = {}) {
    std::ifstream in(veyrahost::DefaultPluginPath(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.resize(std::min(size, bytes.size()));
    std::ofstream(name, std::ios::binary) << bytes << tail;
    return name;
}

TEST(PluginVersion, RecordCarriesTheVersionOfTheBuild) {
    std::string error;
    const auto record = ReadRecord(veyrahost::DefaultPluginPath(), &error);
    ASSERT_FALSE(record.empty()) << error;
    EXPECT_EQ(record.at("ProductName"), "Veyra");
    EXPECT_EQ(record.at("ProductVersion"), VEYRA_VERSION);
    EXPECT_EQ(record.at("FileVersion"), VEYRA_VERSION);
    EXPECT_EQ(record.at("FileVersionNumber"), VEYRA_VERSION_DOTTED);
    EXPECT_EQ(record.at("FileDescription"), VEYRA_FILE_DESCRIPTION);
    EXPECT_EQ(record.at("LegalCopyright"), VEYRA_COPYRIGHT);
}

TEST(PluginVersion, FilesWithoutARecordAreRefusedWithAReason) {
    const std::string library =
        veyrahost::ExecutableDirectory() + "/" +
        (std::string(veyrahost::kLibrarySuffix) == ".dll" ? "simdevice.dll" : "libsimdevice.so");
    const std::string files[] = {
        "no_such_plugin_file",
        WriteCopy("plugin_version_empty.bin", 0),
        WriteCopy("plugin_version_text.bin", 0, "ProductName=Veyra\n"),
        WriteCopy("plugin_version_header_only.bin", 64),
        WriteCopy("plugin_version_first_page.bin", 4096),
        library,
    };
    for (const std::string& file : files) {
        std::string error;
        EXPECT_TRUE(ReadRecord(file, &error).empty()) << file;
        EXPECT_FALSE(error.empty()) << file;
    }
}

}  // namespace
