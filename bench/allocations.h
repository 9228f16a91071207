// Counts the allocations made through the C allocator (the engine allocates only through it). The
// benchmark that includes this links with -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc
// (bench/CMakeLists.txt); include it in one source of that benchmark only. The wrappers are weak,
// as the sanitizer build links every benchmark into one program.
#pragma once

#include <cstddef>

inline size_t Allocations;

extern "C" {
void *__real_malloc(size_t bytes);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t bytes);
[[gnu::weak]] void *__wrap_malloc(size_t bytes)
{
    Allocations++;
    return __real_malloc(bytes);
}
[[gnu::weak]] void *__wrap_calloc(size_t count, size_t size)
{
    Allocations++;
    return __real_calloc(count, size);
}
[[gnu::weak]] void *__wrap_realloc(void *block, size_t bytes)
{
    Allocations++;
    return __real_realloc(block, bytes);
}
}
