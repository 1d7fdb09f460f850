#include "platform/runtime/VectorState.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace rt {

namespace {

__attribute__((target("avx"))) void ZeroUpper() noexcept {
    _mm256_zeroupper();
}

} // namespace

void ClearUpperVectorState() noexcept {
    // AVX usable: the processor has it and the system saves its registers.
    static const bool avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    if (avx) ZeroUpper();
}

} // namespace rt

#else

namespace rt {

void ClearUpperVectorState() noexcept {}

} // namespace rt

#endif
