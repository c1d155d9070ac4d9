// xrhost's meshing section: the meshing provider started through its
// lifecycle record, bounds, density and batch size set through the exports,
// passes run until the simulated room is meshed, and the meshes the host
// received written as a PLY file.
#pragma once

#include <string>

#include "output_folder.h"
#include "veyrahost/host_simulator.h"

// Drives the meshing lifecycle itself when the plug-in registered one.
void RunMeshingDemo(const veyrahost::HostSimulator& host, OutputFolder& output);
