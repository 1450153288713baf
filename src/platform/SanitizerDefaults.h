#pragma once
// The AddressSanitizer builds' defaults, compiled into every program (include this from exactly
// one source file of each; the environment's ASAN_OPTIONS still override it).
//
// The leak checker of GCC 12's runtime, when it follows __tls_get_addr, takes a thread-local
// block of a module loaded at run time (the OpenGL driver's) that starts 16 bytes into a page for
// one with a glibc 2.19 header in front, and reads its start and size from there. Such a block
// comes from the sanitizer's own heap, so it reads the allocator's chunk header instead and
// scans a range at a small address: its tracer dies at exit ("Tracer caught signal 11",
// "LeakSanitizer has encountered a fatal error") in a process whose heap happens to put the
// block there. Not following __tls_get_addr, it keeps those blocks reachable as allocations of
// the dynamic loader and still reports every leak of ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// SDL opens the D-Bus library at its start, where a display is named (where libdbus may start a
// session bus of its own), and closes it again at its end without shutting D-Bus down, so that
// another user of the library in the process keeps working: what the library kept for good is
// then out of reach. Its leaks are the library's, never ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif
