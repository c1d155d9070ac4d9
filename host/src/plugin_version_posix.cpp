/*
 * Reads the version fields out of an ELF plug-in by parsing the file's bytes, without loading the
 * plug-in. ReadPluginVersion checks the ELF header and the bounds of the section table, then
 * offers the bytes of the note sections to FindVersionNote. The first matching note's text goes
 * through SplitFields into name and value pairs, and the search ends there. On failure the
 * caller's fields stay as they were and the error says why.
 */
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "veyrahost/plugin_version.h"

namespace veyrahost {

namespace {

// The array's size is 6 with its terminator, which an ELF note's name size counts too.
constexpr char kNoteOwner[] = "Veyra";
constexpr uint32_t kNoteType = 1;

uint64_t Align4(uint64_t value) { return (value + 3) & ~uint64_t{3}; }

// The text of the version note in one SHT_NOTE section's bytes, if there.
bool FindVersionNote(const std::string& notes, std::string* text) {
    uint64_t at = 0;
    while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
        Elf64_Nhdr header;
        std::memcpy(&header, notes.data() + at, sizeof header);
        const uint64_t name = at + sizeof header;
        // Name and descriptor are padded to 4 bytes, but the header holds their unpadded sizes. A
        // note at 0 with a 6-byte name and a 10-byte descriptor has its name at 12, its descriptor
        // at 20 and its successor at 32.
        const uint64_t desc = name + Align4(header.n_namesz);
        const uint64_t next = desc + Align4(header.n_descsz);
        // This bound also covers the name, which ends at or before desc, so the comparison below
        // stays inside the section.
        if (desc + header.n_descsz > notes.size()) return false;
        if (header.n_type == kNoteType && header.n_namesz == sizeof kNoteOwner &&
            std::memcmp(notes.data() + name, kNoteOwner, sizeof kNoteOwner) == 0) {
            text->assign(notes, desc, header.n_descsz);
            return true;
        }
        at = next;
    }
    return false;
}

// A line is split at its first equals sign, so "a=b=c" gives "a" and "b=c"; a line without one is
// skipped. The last line needs no newline.
void SplitFields(const std::string& text, std::vector<VersionField>* fields) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            fields->push_back({line.substr(0, equals), line.substr(equals + 1)});
        }
        start = end + 1;
    }
}

}  // namespace

bool ReadPluginVersion(const std::string& path, std::vector<VersionField>* fields,
                       std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Elf64_Ehdr elf;
    if (file.size() < sizeof elf || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
        file[EI_CLASS] != ELFCLASS64 || file[EI_DATA] != ELFDATA2LSB) {
        *error = path + " is no 64-bit little-endian ELF file";
        return false;
    }
    std::memcpy(&elf, file.data(), sizeof elf);
    // The offset is tested before it is subtracted, since the unsigned difference would otherwise
    // wrap and let an oversized table through.
    if (elf.e_shentsize != sizeof(Elf64_Shdr) || elf.e_shoff > file.size() ||
        uint64_t{elf.e_shnum} * sizeof(Elf64_Shdr) > file.size() - elf.e_shoff) {
        *error = path + " has a malformed section table";
        return false;
    }
    for (uint16_t i = 0; i < elf.e_shnum; ++i) {
        Elf64_Shdr section;
        // Copied out because the table may start at an offset that is not aligned for the struct.
        std::memcpy(&section, file.data() + elf.e_shoff + i * sizeof section, sizeof section);
        if (section.sh_type != SHT_NOTE || section.sh_offset > file.size() ||
            section.sh_size > file.size() - section.sh_offset) {
            continue;
        }
        std::string text;
        if (FindVersionNote(file.substr(section.sh_offset, section.sh_size), &text)) {
            fields->clear();
            SplitFields(text, fields);
            return true;
        }
    }
    *error = path + " carries no version note";
    return false;
}

}  // namespace veyrahost
