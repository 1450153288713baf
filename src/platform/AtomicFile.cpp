/*
 * Runs one CAtomicFileWriter through opening, writing and committing, turns the first stage that
 * fails into a result, and passes on the writer's system error number when asked.
 */
#include "platform/AtomicFile.h"

#include "platform/AtomicFileWriter.h"

namespace lv::platform {

EAtomicWriteResult WriteFileAtomically(const char* path, const void* data, size_t size, int* error)
{
    CAtomicFileWriter writer;
    EAtomicWriteResult result = EAtomicWriteResult::Ok;
    if (!writer.Open(path))
        result = EAtomicWriteResult::OpenFailed;
    else if (!writer.Write(data, size) || !writer.Commit())
        result = EAtomicWriteResult::WriteFailed;
    if (error)
        *error = writer.GetError();
    return result;
}

} // namespace lv::platform
