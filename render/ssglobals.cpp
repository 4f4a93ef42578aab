// ssSetLocalGlobal alone in its file: the world stores' tests link their own
// recording one in its place.
#include "render/globshape.h"

void ssSetLocalGlobal(std::int16_t instance, std::int32_t value, int n) {
    int count = 0;
    std::int16_t* array = ssLocalGlobals(instance, &count);
    if (array == nullptr || n < 0 || n >= count) return;
    array[n] = static_cast<std::int16_t>(value);
}
