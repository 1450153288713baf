#pragma once
// libtheora's legacy decoder interface, loaded when the first Theora video opens rather than with
// the program: the library and what it links (a drawing library with its font and image
// libraries) are of no use to a start that shows no video, and every module loaded at start makes
// the program's start and the loading of the graphics driver slower.
#include <theora/theora.h>

namespace lv::platform {

struct STheoraLibrary
{
    void (*InfoInit)(theora_info* info) = nullptr;
    void (*InfoClear)(theora_info* info) = nullptr;
    void (*CommentInit)(theora_comment* comment) = nullptr;
    void (*CommentClear)(theora_comment* comment) = nullptr;
    int (*DecodeHeader)(theora_info* info, theora_comment* comment, ogg_packet* packet) = nullptr;
    int (*DecodeInit)(theora_state* state, theora_info* info) = nullptr;
    int (*DecodePacketIn)(theora_state* state, ogg_packet* packet) = nullptr;
    int (*DecodeYuvOut)(theora_state* state, yuv_buffer* picture) = nullptr;
    double (*GranuleTime)(theora_state* state, ogg_int64_t granulePosition) = nullptr;
    void (*Clear)(theora_state* state) = nullptr;
};

// The library's file name as the system's loader finds it.
inline constexpr const char kTheoraLibraryName[] = "libtheora.so.0";

// The library, loaded at the first call and kept for the process; null, with one log line per
// call, when it cannot be loaded or lacks a function.
const STheoraLibrary* GetTheoraLibrary();

// Whether the process has the library loaded (without loading it).
bool IsTheoraLibraryLoaded();

// Loads the named library and fills out; false, with a log line naming the library and what is
// missing, when it cannot be loaded or lacks a function (the library is then let go again).
bool LoadTheoraLibrary(const char* fileName, STheoraLibrary& out);

} // namespace lv::platform
