// Any bytes fed to the parser: a LibraryError is the one allowed answer to bad input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quillet/LibraryError.h"
#include "quillet/fuzz/FuzzSupport.h"
#include "quillet/iCalendar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillet::fuzz::PinEnvironment();
    auto cal = quillet::iCalendar::Create();
    try {
        cal->TryParse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const quillet::LibraryError&) {
    }
    return 0;
}
