#pragma once
// What the processor can do, for code that picks a faster way at run time.

// Whether the processor runs AVX2 instructions. Safe from static
// initialisers, which may run before the library has read the processor's
// features.
inline bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
