#pragma once

// Whether this build runs under AddressSanitizer, whose shadow memory takes terabytes of address
// space: a limit on the address space can't hold there, so the memory bound is put on data.

#if defined(__SANITIZE_ADDRESS__)
#define KORVENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVENA_ASAN 1
#endif
#endif
#ifndef KORVENA_ASAN
#define KORVENA_ASAN 0
#endif
