/*
 * Expands the export list into one lookup per entry, adding the full "Veyra_" name of each export
 * not found to `missing`.
 */
#include "plugin_exports.h"

#include "plugin_export.h"

void PluginExports::Find(const veyrahost::HostSimulator& host, std::vector<std::string>* missing) {
#define XRHOST_FIND_EXPORT(name) \
    if (!FIND_PLUGIN_EXPORT(host, Veyra_##name, &name)) missing->push_back("Veyra_" #name);
// The listed signature is dropped here, as the member's type carries it.
#define XRHOST_FIND_EXPORT_AS(name, ...) \
    if (!FIND_PLUGIN_EXPORT_AS(host, Veyra_##name, &name)) missing->push_back("Veyra_" #name);
    XRHOST_PLUGIN_EXPORTS(XRHOST_FIND_EXPORT, XRHOST_FIND_EXPORT_AS)
#undef XRHOST_FIND_EXPORT_AS
#undef XRHOST_FIND_EXPORT
}
