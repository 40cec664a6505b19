#pragma once

// Brackets code built for the 256-bit instruction set in a file whose other
// functions, and the rest of the program, stay runnable on any x86-64: what
// lies between is called only after the processor has said it has AVX2.
// GCC pushes a target; clang applies the same target to every function
// declared in between (its headers included there count too).
#if defined(__clang__)
#define VIREO_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define VIREO_AVX2_END _Pragma("clang attribute pop")
#else
#define VIREO_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define VIREO_AVX2_END _Pragma("GCC pop_options")
#endif
