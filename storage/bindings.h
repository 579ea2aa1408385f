// Text and value conversions between the engine's fixed-length, blank-padded
// texts and NUL-ended texts, typed loads and stores by kind, and bit fields of
// 32-bit identifiers.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Copies the source up to its first NUL (or its end) into the n characters at
// dest and pads them with blanks; no NUL is stored. With n below 1 the source
// is copied up to its first NUL and a NUL is appended (dest must hold it).
void C2FSTR(char* dest, std::string_view src, int n);

// Copies at most n characters of the source (a blank-padded text) into dest,
// stopping at a NUL; when n characters were copied, trailing blanks are
// dropped; a NUL is appended (dest holds n + 1). With n below 1 the source is
// copied up to its first NUL (or its end), then the NUL.
void F2CSTR(char* dest, std::string_view src, int n);

// Integers of kind 2 are 16-bit (signed), all others 32-bit.
int32_t LOADINT(const void* address, int32_t kind);
void STOREINT(void* dest, int32_t kind, int32_t value);
// Reals of kind 4 are 32-bit, all others 64-bit.
double LOADREAL(const void* address, int32_t kind);
void STOREREAL(void* dest, int32_t kind, double value);

// (x shifted right by p, the sign copied in) AND (2^n - 1); p and n are taken
// modulo 32.
int32_t BITFIELD(int32_t x, int32_t p, int32_t n);

}  // namespace kavro
