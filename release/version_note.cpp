// The plug-in's version record on Linux: an ELF note of owner "Veyra" and
// type 1 whose text holds the fields of the Windows version resource, one
// "Name=value" line each. It is data without a symbol, so the export table
// stays as it is; `readelf -n` shows it and `xrhost --version` reads it.
#include "veyra_version.h"

#define VEYRA_NOTE_LINE(name, value) "  .ascii \"" name "=" value "\\n\"\n"

#define VEYRA_NOTE_TEXT                                        \
    VEYRA_NOTE_LINE("ProductName", VEYRA_PRODUCT_NAME)         \
    VEYRA_NOTE_LINE("ProductVersion", VEYRA_VERSION)           \
    VEYRA_NOTE_LINE("FileVersion", VEYRA_VERSION)              \
    VEYRA_NOTE_LINE("FileDescription", VEYRA_FILE_DESCRIPTION) \
    VEYRA_NOTE_LINE("CompanyName", VEYRA_COMPANY)              \
    VEYRA_NOTE_LINE("LegalCopyright", VEYRA_COPYRIGHT)         \
    VEYRA_NOTE_LINE("FileVersionNumber", VEYRA_VERSION_DOTTED)

asm(".pushsection .note.veyra.version, \"a\", @note\n"
    "  .balign 4\n"
    "  .long .Lveyra_note_name_end - .Lveyra_note_name\n"
    "  .long .Lveyra_note_text_end - .Lveyra_note_text\n"
    "  .long 1\n"
    ".Lveyra_note_name:\n"
    "  .asciz \"Veyra\"\n"
    ".Lveyra_note_name_end:\n"
    "  .balign 4\n"
    ".Lveyra_note_text:\n" VEYRA_NOTE_TEXT
    ".Lveyra_note_text_end:\n"
    "  .balign 4\n"
    ".popsection\n");
