// The libFuzzer program of a harness: libFuzzer's runtime is linked without
// its own main (the top CMakeLists.txt), so its driver is started here.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const std::uint8_t*, std::size_t));

int main(int argc, char** argv)
{
    return LLVMFuzzerRunDriver(&argc, &argv, &LLVMFuzzerTestOneInput);
}
