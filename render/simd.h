// The processor's 256-bit integer operations (AVX2), which the shaded span
// and the stretch copy use for their byte shuffles when the processor has
// them; their plain loops write the same bytes everywhere else.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define Q71_RENDER_AVX2 1

inline bool renderAvx2Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif
