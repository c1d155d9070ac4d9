// Writes RGBA8 images as PNG files: through libpng on Linux, through the
// system's image codecs (WIC) on Windows, where no libpng is packaged for
// the cross-build. One implementation file per platform.
//
// Threads: any; no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `rgba` holds `height` rows of `width` pixels, the first row at the bottom
// (as GL reads them). False with the reason in `error`.
bool WritePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgba, std::string* error);
