/*
 * Turns a rendered raster into the PNG response the page fetches, with the pixel size given in two
 * headers.
 */
#include <string>

#include "bridge/api/engine_routes.hpp"
#include "vellora/engine/core/png.hpp"

namespace vellora::bridge {

Response pngResponse(int width, int height, std::vector<std::uint8_t> png) {
  Response response = Response::bytes(std::move(png), "image/png");
  response.headers["x-image-width"] = std::to_string(width);
  response.headers["x-image-height"] = std::to_string(height);
  return response;
}

Response imageResponse(engine::Raster raster, const engine::CancelToken& cancel) {
  // Checked before encoding so a cancelled request skips that work, and checked again after it
  // because encodePng takes no token.
  cancel.throwIfCancelled();
  const int width = raster.width;
  // The size is read before release, which frees the pixels.
  const int height = raster.height;
  auto png = engine::encodePng(raster, engine::PngSpeed::Fast);
  raster.release();
  cancel.throwIfCancelled();
  return pngResponse(width, height, std::move(png));
}

}  // namespace vellora::bridge
