// Writes the seeds of the JPEG loader's fuzzer: small pictures (a few hundred bytes each), one
// per way of coding a JPEG file that the loader meets: chroma sampled 4:4:4, 4:2:2, 4:2:0, 4:4:0
// and 4:1:1, greyscale, progressive scans, restart markers, arithmetic coding, sizes that are
// not whole blocks, and a CMYK picture, which the loader refuses. Small inputs keep every run
// of the fuzzer short, so that it tries many of them a second. Run it to regenerate
// fuzz/corpus/jpeg:
//     makejpegseeds fuzz/corpus/jpeg
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct Seed
{
    const char *name;
    int width;
    int height;
    J_COLOR_SPACE input; // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    int lumaH;           // sampling factors of the first component; the others are 1 x 1
    int lumaV;
    bool progressive;
    int restartMcus; // a restart marker every so many MCUs, 0 for none
    bool arithmetic;
};

const Seed kSeeds[] = {
    {"baseline-444", 16, 16, JCS_RGB, 1, 1, false, 0, false},
    {"baseline-422", 16, 16, JCS_RGB, 2, 1, false, 0, false},
    {"baseline-420", 16, 16, JCS_RGB, 2, 2, false, 0, false},
    {"baseline-440", 16, 16, JCS_RGB, 1, 2, false, 0, false},
    {"baseline-411", 32, 8, JCS_RGB, 4, 1, false, 0, false},
    {"baseline-420-odd-size", 13, 7, JCS_RGB, 2, 2, false, 0, false},
    {"greyscale", 16, 16, JCS_GRAYSCALE, 1, 1, false, 0, false},
    {"progressive-420", 16, 16, JCS_RGB, 2, 2, true, 0, false},
    {"progressive-444", 16, 8, JCS_RGB, 1, 1, true, 0, false},
    {"progressive-greyscale", 16, 16, JCS_GRAYSCALE, 1, 1, true, 0, false},
    {"restarts-420", 32, 32, JCS_RGB, 2, 2, false, 1, false},
    {"restarts-progressive-422", 32, 16, JCS_RGB, 2, 1, true, 1, false},
    {"arithmetic-420", 16, 16, JCS_RGB, 2, 2, false, 0, true},
    {"arithmetic-progressive-greyscale", 16, 16, JCS_GRAYSCALE, 1, 1, true, 0, true},
    {"cmyk", 8, 8, JCS_CMYK, 1, 1, false, 0, false},
};

// A few colour ramps and a diagonal edge: enough detail for every block to carry AC terms.
std::vector<JSAMPLE> picture(const Seed &seed, int components)
{
    std::vector<JSAMPLE> pixels;
    pixels.reserve(size_t(seed.width) * seed.height * components);
    for (int y = 0; y < seed.height; ++y) {
        for (int x = 0; x < seed.width; ++x) {
            const int ramp = 255 * x / (seed.width - 1);
            const int edge = x > y ? 200 : 40;
            const int values[4] = {ramp, edge, 255 * y / (seed.height - 1), (ramp + edge) / 2};
            for (int c = 0; c < components; ++c)
                pixels.push_back(JSAMPLE(values[c]));
        }
    }
    return pixels;
}

bool write(const Seed &seed, const std::string &folder)
{
    const std::string path = folder + '/' + seed.name;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err); // a failure prints its message and ends the program
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(seed.width);
    cinfo.image_height = JDIMENSION(seed.height);
    cinfo.in_color_space = seed.input;
    cinfo.input_components = seed.input == JCS_GRAYSCALE ? 1 : seed.input == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    cinfo.comp_info[0].h_samp_factor = seed.lumaH;
    cinfo.comp_info[0].v_samp_factor = seed.lumaV;
    for (int c = 1; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (seed.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.restart_interval = unsigned(seed.restartMcus);
    // Huffman tables made for the picture are far smaller than the standard ones.
    cinfo.optimize_coding = !seed.arithmetic;
    cinfo.arith_code = seed.arithmetic;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> pixels = picture(seed, cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &pixels[size_t(cinfo.next_scanline) * seed.width * cinfo.input_components];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const long size = std::ftell(file);
    if (std::fclose(file) != 0) {
        std::perror(path.c_str());
        return false;
    }
    std::printf("%-34s %5ld bytes\n", seed.name, size);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const Seed &seed : kSeeds) {
        if (!write(seed, argv[1]))
            return 1;
    }
    return 0;
}
