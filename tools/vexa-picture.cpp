// Renders the scene to a PNG file without a window, e.g.
//   vexa-picture --dim 5 --steps 50 --seed 1 --scale 1 out.png
#include "vexaView.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::fputs(
        "usage: vexa-picture [--dim N] [--steps K] [--seed S | --left] [--scale F] OUT.png\n"
        "  --dim N     dimension of the cube (2..14, default 2)\n"
        "  --steps K   rotation steps before the picture (default 0)\n"
        "  --seed S    angles drawn as the Space key draws them, from seed S (default 1)\n"
        "  --left      angles all 0.01, as the Left key sets them\n"
        "  --scale F   size factor applied after turning (default 1)\n",
        stderr);
}

bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    long dim = 2, steps = 0, seed = 1;
    double scale = 1.0;
    bool left = false;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dim" && hasValue) {
            if (!parseInt(argv[++i], 2, CVexaView::kMaxDimension, dim)) {
                std::fprintf(stderr, "vexa-picture: --dim must be 2..%d\n", CVexaView::kMaxDimension);
                return 2;
            }
        } else if (arg == "--steps" && hasValue) {
            if (!parseInt(argv[++i], 0, 10000000, steps)) {
                std::fputs("vexa-picture: --steps must be 0..10000000\n", stderr);
                return 2;
            }
        } else if (arg == "--seed" && hasValue) {
            if (!parseInt(argv[++i], 0, 0xFFFFFFFFL, seed)) {
                std::fputs("vexa-picture: --seed must be a non-negative integer\n", stderr);
                return 2;
            }
        } else if (arg == "--scale" && hasValue) {
            char* end = nullptr;
            scale = std::strtod(argv[++i], &end);
            if (!end || *end != '\0' || !(scale > 0)) {
                std::fputs("vexa-picture: --scale must be a positive number\n", stderr);
                return 2;
            }
        } else if (arg == "--left") {
            left = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            usage();
            return 2;
        }
    }
    if (out.empty()) {
        usage();
        return 2;
    }

    CVexaView view;
    view.CreateOffscreen(CVexaView::kSceneWidth, CVexaView::kSceneHeight);
    view.SeedRandom(static_cast<unsigned>(seed));
    for (double& angle : view.planeAngles)
        angle = left ? CVexaView::kFixedAngle : (view.Random() * 1.0 / 32767.0 - 0.5) * CVexaView::kRandomAmplitude;
    view.BuildCube(static_cast<int>(dim));
    for (long s = 0; s < steps; ++s)
        view.RotateStep();
    if (scale != 1.0)
        for (int s = 0; s < view.shapeCount; ++s)
            view.ScaleShape(s, scale);
    view.DrawScene();

    Surface& surface = view.surface();
    QImage image(reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(), surface.width() * 4,
                 QImage::Format_RGB32);
    if (!image.save(QString::fromLocal8Bit(out.c_str()), "PNG")) {
        std::fprintf(stderr, "vexa-picture: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
