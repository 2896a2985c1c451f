// libFuzzer entry point of one target; CMake names its function in TAVREL_FUZZ_FUNCTION.
// A QGuiApplication on the offscreen platform is there for the readers that need one
// (fonts in SVG pictures, image plugins).
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

int TAVREL_FUZZ_FUNCTION(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return TAVREL_FUZZ_FUNCTION(data, size);
}
