/*
 * Makes the data the asset tests feed in: a PNG encoded in memory and a canned HTTP answer. The
 * stb writer is compiled right here with static linkage, so its functions stay private to this
 * source file.
 */
#include "AssetsTestSupport.h"

#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace assetstest {

std::string AssetsFixture::Png(int w, int h) {
    // Four channels per pixel; widening w first keeps the product out of int arithmetic.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 200);
    std::string out;
    // The writer may deliver the image in several pieces, so each call appends.
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                           &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

platform::FakeHttpResponse Answer(int status, std::string body, std::string contentType) {
    platform::FakeHttpResponse a;
    a.status = status;
    a.body = std::move(body);
    if (!contentType.empty()) a.headers.Add("Content-Type", contentType);
    return a;
}

}  // namespace assetstest
