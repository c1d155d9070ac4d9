/*
 * Places the plug-in beside the executable, or uses its bare file name.
 */
#include "veyrahost/library.h"

namespace veyrahost {

std::string DefaultPluginPath() {
    const std::string directory = ExecutableDirectory();
    return directory.empty() ? kPluginFileName : directory + "/" + kPluginFileName;
}

}  // namespace veyrahost
