#pragma once
// The CRC-32 that protects saved games: the table of the reflected polynomial 0xEDB88320, but
// starting from 0 and without the final inversion ("123456789" gives 0x2DFD2D88). Stored files
// depend on this exact form.
#include "core/Types.h"

#include <cstddef>

namespace lv::core {

u32 Crc32(const void* data, size_t length);
// Continues a checksum over more bytes: Crc32Update(Crc32(a), b) == Crc32(a followed by b). A
// checksum appended little-endian to its data makes the checksum of the whole 0.
u32 Crc32Update(u32 crc, const void* data, size_t length);
// The same as Crc32Update, one byte a step through the table: the definition the fast form is
// checked against.
u32 Crc32ByTable(u32 crc, const void* data, size_t length);
// Joins checksums of two pieces without reading them again: Crc32Join(Crc32(a), Crc32(b),
// Crc32JoinStep(length of b)) == Crc32(a followed by b). The step depends only on the second
// piece's length, so a caller that joins pieces of lengths it knows keeps their steps.
u32 Crc32JoinStep(size_t secondLength);
u32 Crc32Join(u32 first, u32 second, u32 step);
// The step back over `length` bytes, which undoes Crc32JoinStep(length). With it a checksum can
// be made of pieces in any order, each weighed by where it ends in the buffer, so that a piece that
// stays in its place keeps its weight and costs one exclusive or: for pieces that tile bytes
// [start, end) of a buffer, run = Crc32Shift(crc, Crc32BackStep(start)) exclusive-ored with every
// Crc32Shift(Crc32(piece), Crc32BackStep(piece's end)), and Crc32Shift(run, Crc32JoinStep(end)) ==
// Crc32Update(crc, bytes start to end). The step to a piece's end is the step to its start shifted by
// Crc32BackStep(its length).
u32 Crc32BackStep(size_t length);
// A checksum moved by a step: Crc32Join(crc, 0, step).
u32 Crc32Shift(u32 crc, u32 step);

// Crc32 of the whole file; 0 for an empty file, 0xFFFFFFFF when the file cannot be read.
u32 Crc32OfFile(const WChar* path);

} // namespace lv::core
