/*
 * Loads the Theora decoder library at run time with dlopen and binds its entry points by name into
 * an STheoraLibrary table. GetTheoraLibrary loads it under a mutex on first success and hands
 * every later caller the same static table, while IsTheoraLibraryLoaded only checks whether the
 * library is already in the process, without loading it.
 */
#include "platform/TheoraLibrary.h"

#include "platform/PlatformLog.h"

#include <dlfcn.h>
#include <mutex>

namespace lv::platform {
namespace {

// Each entry point by name, and where its address goes.
template <typename Function> bool Bind(void* library, const char* name, Function& out, const char*& missing)
{
    // Only the first missing name is recorded, but every name is still tried, so the log names one
    // missing entry point.
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out && !missing)
        missing = name;
    return out != nullptr;
}

} // namespace

bool LoadTheoraLibrary(const char* fileName, STheoraLibrary& out)
{
    // Reset first so that every failure leaves out empty.
    out = STheoraLibrary();
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // mid-decode.
    void* library = fileName ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!library) {
        const char* error = dlerror();
        Log("video", 3, "cannot load the Theora library %s: %s", fileName ? fileName : "(none)",
            error ? error : "no file name");
        return false;
    }
    STheoraLibrary loaded;
    const char* missing = nullptr;
    Bind(library, "theora_info_init", loaded.InfoInit, missing);
    Bind(library, "theora_info_clear", loaded.InfoClear, missing);
    Bind(library, "theora_comment_init", loaded.CommentInit, missing);
    Bind(library, "theora_comment_clear", loaded.CommentClear, missing);
    Bind(library, "theora_decode_header", loaded.DecodeHeader, missing);
    Bind(library, "theora_decode_init", loaded.DecodeInit, missing);
    Bind(library, "theora_decode_packetin", loaded.DecodePacketIn, missing);
    Bind(library, "theora_decode_YUVout", loaded.DecodeYuvOut, missing);
    Bind(library, "theora_granule_time", loaded.GranuleTime, missing);
    Bind(library, "theora_clear", loaded.Clear, missing);
    // One missing entry point rejects the whole library and unloads it.
    if (missing) {
        Log("video", 3, "the Theora library %s lacks %s", fileName, missing);
        dlclose(library);
        return false;
    }
    // Kept loaded for the process: decoders made from it may live until its end.
    out = loaded;
    return true;
}

bool IsTheoraLibraryLoaded()
{
    // RTLD_NOLOAD gives a handle only when the library is already loaded; dlclose drops just the
    // reference this call added.
    void* library = dlopen(kTheoraLibraryName, RTLD_LAZY | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

const STheoraLibrary* GetTheoraLibrary()
{
    static std::mutex lock;
    static STheoraLibrary library;
    static bool loaded = false;
    const std::lock_guard<std::mutex> guard(lock);
    // A failed load is tried again by the next video: the log says so each time.
    if (!loaded)
        loaded = LoadTheoraLibrary(kTheoraLibraryName, library);
    // The static table stays valid for the whole process.
    return loaded ? &library : nullptr;
}

} // namespace lv::platform
