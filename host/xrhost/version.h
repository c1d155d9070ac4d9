// xrhost --version: xrhost's own version and the version record of the
// plug-in it would load.
#pragma once

#include <string>

// Prints both; returns 0 when the plug-in's record was read, 1 otherwise.
int PrintVersion(const std::string& pluginPath);
