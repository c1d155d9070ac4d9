// Writes RGBA8 images as PNG files: uncompressed (stored) deflate blocks,
// so that the host simulator needs no image library on either platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `rgba` holds `height` rows of `width` pixels, the first row at the bottom
// (as GL reads them). False when the file cannot be written.
bool WritePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgba);
