#include "win32/media_icons.h"

#include <cstdint>
#include <vector>

namespace zandrop::win32 {

namespace {

// Whether the pixel whose centre is at (x, y), in a picture of side 1, is
// inside the shape.
bool inside(MediaPicture picture, double x, double y) {
  switch (picture) {
    case MediaPicture::Play:  // a triangle pointing right
      return x >= 0.3 && x <= 0.8 && y >= 0.2 + (x - 0.3) * 0.6 && y <= 0.8 - (x - 0.3) * 0.6;
    case MediaPicture::StopCurrent:
      return x >= 0.25 && x <= 0.75 && y >= 0.25 && y <= 0.75;
    case MediaPicture::StopAll: {  // two squares with a gap between them
      const bool row = y >= 0.32 && y <= 0.68;
      return row && ((x >= 0.1 && x <= 0.46) || (x >= 0.54 && x <= 0.9));
    }
  }
  return false;
}

}  // namespace

OwnedIcon makeMediaIcon(MediaPicture picture, int size, COLORREF colour) {
  // A top-down 32-bit picture with alpha, and the mask that matches it,
  // which a disabled button draws its grey shape from.
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = size;
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colours = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colours == nullptr) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  const std::uint32_t drawn = 0xFF000000u | (std::uint32_t{GetRValue(colour)} << 16) |
                              (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
  // Mask rows are whole 16-bit words; a set bit is a pixel left as it was.
  const int maskRow = (size + 15) / 16 * 2;
  std::vector<std::uint8_t> maskBits(static_cast<std::size_t>(maskRow * size), 0xFF);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool shape = inside(picture, (x + 0.5) / size, (y + 0.5) / size);
      pixels[y * size + x] = shape ? drawn : 0x00000000u;
      if (shape) maskBits[static_cast<std::size_t>(y * maskRow + x / 8)] &= ~(0x80 >> (x % 8));
    }
  GdiFlush();
  HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colours;
  info.hbmMask = mask;
  OwnedIcon icon(CreateIconIndirect(&info));
  DeleteObject(colours);
  DeleteObject(mask);
  return icon;
}

}  // namespace zandrop::win32
