#include "PngEncoder.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// Writes `pixels` (rows of `format`, 8 bits a channel) with no row filter. Kept apart from any
// object with a destructor: libpng reports errors by longjmp.
bool writeUnfiltered(const png_image& image, const std::vector<png_byte>& pixels, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const png_uint_32 stride = PNG_IMAGE_ROW_STRIDE(image);
    png_set_write_fn(png, &out, appendToString, flushNothing);
    png_set_IHDR(png, info, image.width, image.height, 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The game decodes these at launch and when a scene opens: libpng undoes the Paeth and average
    // filters a byte at a time, which cost about three times the inflating itself (a 1024 x 716 atlas:
    // 14 ms filtered, 5 ms unfiltered, and its file was no larger). Unfiltered rows compress about as
    // well here: the pictures are flat fills and smooth gradients.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string encodePng(const Surface& surface) {
    // cairo decides RGB or RGBA and un-premultiplies exactly as every picture was reviewed; its rows
    // are taken back as they are (a lossless round trip) and only stored differently.
    std::string cairoBytes;
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &cairoBytes) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cairo could not encode a picture\n");
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, cairoBytes.data(), cairoBytes.size())) {
        std::fprintf(stderr, "assetgen: cannot read back cairo's PNG: %s\n", image.message);
        return {};
    }
    // 8 bits a channel, no gamma change: the bytes come back as cairo wrote them.
    image.format &= PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA;
    if ((image.format & PNG_FORMAT_FLAG_COLOR) == 0) {
        std::fprintf(stderr, "assetgen: cairo wrote a grey PNG, which this encoder does not expect\n");
        png_image_free(&image);
        return {};
    }
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "assetgen: cannot read back cairo's PNG: %s\n", image.message);
        return {};
    }
    std::string bytes;
    if (!writeUnfiltered(image, pixels, bytes)) {
        std::fprintf(stderr, "assetgen: libpng could not encode a picture\n");
        return {};
    }
    return bytes;
}

}  // namespace assetgen
